#include "menus/GiftTimer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "menus/MenuTuning.h"

namespace menus {

float GiftTimer::TickSecond() {
    if (!ready()) left_ -= 1;
    return left_;
}

std::optional<int> GiftTimer::Collect(engine::Random& random) {
    if (!ready()) return std::nullopt;
    left_ = tuning::kGiftCooldownSeconds;
    return random.Range(tuning::kGiftCoinMin, tuning::kGiftCoinMax);
}

std::string GiftTimer::TimeText(float seconds) {
    // Only the label is clamped: a stored time may be slightly below 0 when the countdown
    // overshot, and the label never shows a minus sign.
    if (!(seconds > 0)) seconds = 0;
    const long minutes = long(seconds / 60);
    const long secs = long(std::fmod(seconds, 60.0f));
    return fmt::format("{:02}:{:02}", minutes, secs);
}

}  // namespace menus
