#pragma once
// Tweens: components that move a value of their object from `from` to `to` over `duration`
// seconds, shaped by an AnimationCurve.
//
// Progress (tweenFactor) runs 0..1 forward or 1..0 in reverse and advances in Update by the
// frame's game delta (real delta with ignoreTimeScale). The value applied is
//   from + (to - from) * curve.Evaluate(tweenFactor)
// so a curve may overshoot. Styles: Once stops at the end (the component disables itself and
// the on-finished handlers run), Loop wraps around, PingPong turns back at each end.
// The component's enabled flag starts and stops it; enabling it again starts over the delay
// from the current progress. `delay` seconds pass (game or real time) before the first change.
// Main thread only.
//
//   auto& t = engine::TweenPosition::Begin(go, 0.3f, {0, 2, 0});
//   t.AddOnFinished([&] { ... });
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class IColorTarget;
class IFillTarget;
class ITextTarget;

enum class TweenStyle { Once, Loop, PingPong };

class Tween : public Component {
public:
    /// Seconds (game or real time) from one end to the other. 0 jumps to the end at once.
    float duration = 1;
    /// Seconds to wait after the tween is started before it moves.
    float delay = 0;
    TweenStyle style = TweenStyle::Once;
    /// Shapes the progress; the default is a straight line from (0, 0) to (1, 1).
    AnimationCurve curve = AnimationCurve::Linear();
    /// Advance by real time, so the tween runs while the game is paused (time scale 0).
    bool ignoreTimeScale = false;

    /// Progress 0..1 along the tween.
    float tweenFactor() const { return factor_; }
    /// Sets the progress (clamped to 0..1) and applies it.
    void SetTweenFactor(float factor);
    /// True when playing from `from` to `to`; false in reverse.
    bool forward() const { return forward_; }

    /// Back to the start of the current direction (0 forward, 1 in reverse) and applies it;
    /// the delay counts again when it next runs.
    void ResetToBeginning();
    /// Plays towards `to` (forward) or towards `from` (reverse) from the current progress,
    /// enabling the component if needed.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    /// Applies progress `factor` (0..1) through the curve. `isFinished` is passed to subclasses.
    void Sample(float factor, bool isFinished);

    /// Called each time a Once tween reaches its end; a one-shot handler is removed after its
    /// first call. Handlers may add or clear handlers.
    void AddOnFinished(std::function<void()> handler, bool oneShot = false);
    void ClearOnFinished();

    /// The tween of type T on `go` (added if missing), reset to play Once forward from
    /// progress 0 over `duration` seconds after `delay`, with a linear curve, and enabled.
    /// Its on-finished handlers are kept.
    template <class T>
    static T& Begin(GameObject& go, float duration, float delay = 0) {
        T* t = go.GetComponent<T>();
        if (!t) t = &go.AddComponent<T>();
        t->Restart(duration, delay);
        return *t;
    }

protected:
    /// Applies the curve's value `amount` (0 at `from`, 1 at `to`; may overshoot).
    virtual void OnUpdate(float amount, bool isFinished) = 0;

    // Subclasses that override these call the base version.

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Restart(float duration, float delay);
    void Advance();
    void Finish();

    struct Handler {
        std::function<void()> fn;
        bool oneShot = false;
    };
    std::vector<Handler> onFinished_;
    float factor_ = 0;
    bool forward_ = true;
    bool begun_ = false;      ///< the delay has been scheduled since the last start
    bool lastOnReal_ = false; ///< which clock lastTime_ was read from
    double startAt_ = 0;      ///< game or real time when the delay ends
    double lastTime_ = 0;     ///< clock value at the last advance; progress follows the clock
};

/// Local position of its object.
class TweenPosition : public Tween {
public:
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    /// Tweens from the current local position to `to`. Duration 0 or less lands at once.
    static TweenPosition& Begin(GameObject& go, float duration, const Vec3& to);

protected:
    void OnUpdate(float amount, bool isFinished) override;
};

/// Local rotation of its object, between two sets of Euler degrees (Z, then X, then Y).
class TweenRotation : public Tween {
public:
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    /// Tweens from the current local Euler angles to `to` degrees.
    static TweenRotation& Begin(GameObject& go, float duration, const Vec3& to);

protected:
    void OnUpdate(float amount, bool isFinished) override;
};

/// Local scale of its object.
class TweenScale : public Tween {
public:
    Vec3 from{1, 1, 1};
    Vec3 to{1, 1, 1};
    static TweenScale& Begin(GameObject& go, float duration, const Vec3& to);

protected:
    void OnUpdate(float amount, bool isFinished) override;
};

/// Colour of the first component of its object that implements IColorTarget.
class TweenColor : public Tween {
public:
    Color from{1, 1, 1, 1};
    Color to{1, 1, 1, 1};
    /// Tweens from the target's current colour to `to`.
    static TweenColor& Begin(GameObject& go, float duration, const Color& to);

protected:
    void OnUpdate(float amount, bool isFinished) override;
};

/// Fill amount (0..1) of the first component of its object that implements IFillTarget.
class TweenFill : public Tween {
public:
    float from = 0;
    float to = 1;
    static TweenFill& Begin(GameObject& go, float duration, float to);

protected:
    void OnUpdate(float amount, bool isFinished) override;
};

/// Reveals a text one character (UTF-8 code point) at a time on the first component of its
/// object that implements ITextTarget: at progress p the first round(p × length) characters
/// show. The full text is `text`; when empty, the target's text at the first sample is taken.
class TweenLetters : public Tween {
public:
    /// The text to reveal.
    std::string text;
    /// Reveals `fullText` over `duration` seconds from nothing.
    static TweenLetters& Begin(GameObject& go, float duration, std::string fullText);

    /// Number of UTF-8 code points in `s` (a malformed byte counts as one).
    static std::size_t CodePointCount(const std::string& s);
    /// The first `count` code points of `s`.
    static std::string CodePointPrefix(const std::string& s, std::size_t count);

protected:
    void OnUpdate(float amount, bool isFinished) override;

private:
    std::string shownFrom_;                   ///< the full text behind the last shown prefix
    std::size_t shown_ = std::string::npos;   ///< code points last shown, to skip unchanged frames
    ITextTarget* shownOn_ = nullptr;
};

}  // namespace engine
