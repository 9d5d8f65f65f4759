/*
 * Keeps game time and real time side by side: Advance adds the raw step to one and the scaled,
 * capped step to the other.
 */
#include "engine/core/Time.h"

#include <cassert>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) {
        Log::Warn("Time scale must be a finite value of at least 0; using 0");
        scale = 0;
    }
    timeScale_ = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
    assert(seconds > 0 && std::isfinite(seconds) && "fixed delta time must be positive");
    fixedDeltaTime_ = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
    assert(seconds > 0 && "maximum delta time must be positive");
    maximumDeltaTime_ = seconds;
}

void Time::Advance(double realDelta) {
    // The negated comparison also catches NaN.
    if (!(realDelta >= 0) || !std::isfinite(realDelta)) realDelta = 0;
    unscaledDeltaTime_ = float(realDelta);
    double scaled = realDelta * double(timeScale_);
    // At scale 1 with a cap of 0.25, a 2 s hitch moves game time 0.25 s and real time 2 s.
    if (scaled > double(maximumDeltaTime_)) scaled = double(maximumDeltaTime_);
    deltaTime_ = float(scaled);
    time_ += scaled;
    realTime_ += realDelta;
}

}  // namespace engine
