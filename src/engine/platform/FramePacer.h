#pragma once
// FramePacer: how long the app's real-time loop leaves between frames, so that a screen that
// does not move costs next to nothing. Three paces:
//   Full   the full frame rate: input in the last moment, or a component asked for it this
//          frame (RenderSystem::RequestFullFrameRate: a run in play, a playing video).
//   Idle   a lower rate: the picture changes, but only by itself (the menu's idle animations).
//   Still  a low tick: the picture has not changed for a few frames; frames still run the
//          game's clock, timers and input, and draw nothing until something changes.
// Game time is not affected: every frame advances by the real time that passed, so a slower
// pace means longer frames, not a slower game. Fixed-step runs do not use it. A plain value
// type, fed once a frame by the main thread.
#include <cstdint>

namespace engine {

/// Frame rates (frames per second of real time) and hold times (seconds of real time).
struct FramePacerSettings {
    double fullRate = 60;
    double idleRate = 30;
    double stillRate = 10;
    /// How long input keeps the full rate (a panel sliding in after a tap moves at full rate).
    double inputHoldSeconds = 1.0;
    /// Unchanged frames in a row after which the pace drops to Still.
    int stillAfterFrames = 3;
};

class FramePacer {
public:
    enum class Pace { Full, Idle, Still };

    explicit FramePacer(FramePacerSettings settings = {}) : settings_(settings) {}

    /// Reports the frame that ended at `now` (seconds on any steady clock): whether its picture
    /// differed from the one before, whether a component asked for the full rate during it,
    /// whether input arrived before it.
    void FrameDone(double now, bool changed, bool wantsFullRate, bool hadInput);

    Pace pace() const { return pace_; }
    /// Seconds from the start of one frame to the start of the next at the current pace.
    double interval() const;
    const FramePacerSettings& settings() const { return settings_; }

private:
    FramePacerSettings settings_;
    Pace pace_ = Pace::Full;
    double lastInput_ = -1e300;
    int unchanged_ = 0;
};

}  // namespace engine
