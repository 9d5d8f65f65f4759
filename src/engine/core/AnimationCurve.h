#pragma once
// AnimationCurve: a value over time given by keyframes joined by cubic Hermite segments. Each
// key has a time, a value and the slopes (value per unit time) arriving at it (inTangent) and
// leaving it (outTangent). Before the first key the curve holds the first value, after the
// last key the last value. An infinite tangent makes a segment a step (it holds its start
// value). Tweens use a curve to shape their 0..1 progress. A plain value type.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    /// An empty curve; it evaluates to 0 everywhere.
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    /// From (t0, v0) to (t1, v1), flat at both ends (smoothstep).
    static AnimationCurve EaseInOut(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    /// The same value from t0 to t1.
    static AnimationCurve Constant(float t0 = 0, float t1 = 1, float value = 1);

    /// The curve's value at `time`.
    float Evaluate(float time) const;
    /// Inserts a key at its place by time (after any key with the same time).
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
