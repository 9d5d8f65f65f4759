#pragma once
// The scene's clock. Game time is real time stretched by the time scale; real ("unscaled")
// time is not. Every value is in seconds. The clock is advanced only by Scene::RunFrame with
// the real time that passed, so tests and --fixed-step runs step it exactly.
#include <cstdint>
#include <limits>

namespace engine {

class Time {
public:
    /// Seconds of game time the current frame advanced (real delta × time scale).
    float deltaTime() const { return deltaTime_; }
    /// Seconds of real time the current frame advanced.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Game time per real time; 1 normal, 0 paused, 0.2 slow motion. Never negative.
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    /// Length of one physics step in game seconds (default 1/60). Must be > 0.
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds);
    /// Longest game step a single frame may take (default: no limit, so tests step time
    /// exactly). The app sets it (say 1/3 s) so that after a hitch or a long pause the game
    /// moves on by at most this much and physics and timed waits do not leap. Real time is
    /// never capped. Must be > 0.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds);
    /// Seconds of game time since the scene started.
    double time() const { return time_; }
    /// Seconds of real time since the scene started.
    double realtimeSinceStartup() const { return realTime_; }
    /// Frames completed before the current one (0 during the first frame).
    std::int64_t frameCount() const { return frameCount_; }

    /// Advances the clock by `realDelta` seconds of real time. Called by the scene once a frame.
    void Advance(double realDelta);
    /// Marks the end of a frame.
    void EndFrame() { ++frameCount_; }

private:
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1, fixedDeltaTime_ = 1.0f / 60.0f;
    float maximumDeltaTime_ = std::numeric_limits<float>::max();
    double time_ = 0, realTime_ = 0;
    std::int64_t frameCount_ = 0;
};

}  // namespace engine
