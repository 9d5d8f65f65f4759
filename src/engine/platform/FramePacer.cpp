/*
 * Chooses a pace after each frame from what that frame reported, and turns the pace into seconds
 * between frame starts.
 */
#include "engine/platform/FramePacer.h"

namespace engine {

void FramePacer::FrameDone(double now, bool changed, bool wantsFullRate, bool hadInput) {
    if (hadInput) lastInput_ = now;
    unchanged_ = changed ? 0 : unchanged_ + 1;
    // Full rate outranks stillness. Otherwise, with the default settings, the first two unchanged
    // frames give Idle and the third gives Still.
    if (wantsFullRate || now - lastInput_ < settings_.inputHoldSeconds) pace_ = Pace::Full;
    else if (unchanged_ >= settings_.stillAfterFrames) pace_ = Pace::Still;
    else pace_ = Pace::Idle;
}

double FramePacer::interval() const {
    switch (pace_) {
    case Pace::Full: return 1.0 / settings_.fullRate;
    case Pace::Idle: return 1.0 / settings_.idleRate;
    case Pace::Still: return 1.0 / settings_.stillRate;
    }
    return 1.0 / settings_.fullRate;
}

}  // namespace engine
