#pragma once
// GiftTimer: the rule of the timed gift on the main menu, apart from its labels and panel. The
// gift counts down in whole seconds of game time, only while the game runs (the time left is
// what is stored, so time spent outside the game does not count), and is Ready at 0 or less.
// Collecting when Ready draws 100..199 coins from the given random source and starts counting
// again from 300 s. A fresh profile stores 0, so the first gift is ready at first launch.
// Plain value type; main thread only.
#include <optional>
#include <string>

namespace engine { class Random; }

namespace menus {

class GiftTimer {
public:
    /// Counting from `secondsLeft` (0 or less: Ready at once).
    explicit GiftTimer(float secondsLeft = 0) : left_(secondsLeft) {}

    /// Seconds of game time left; 0 or less means Ready.
    float secondsLeft() const { return left_; }
    bool ready() const { return left_ <= 0; }

    /// One second of game time has passed while counting: subtracts 1 and returns the new time
    /// left (the value to store and show). Does nothing when Ready.
    float TickSecond();

    /// Collects the gift: when Ready, returns the coins drawn and starts counting from the
    /// cooldown; while counting, returns nothing and changes nothing.
    std::optional<int> Collect(engine::Random& random);

    /// "mm:ss" of `seconds`: whole minutes and the truncated floating remainder of seconds, each
    /// at least two digits (300 -> "05:00", 59.7 -> "00:59"). Negative times are shown as 00:00.
    static std::string TimeText(float seconds);

private:
    float left_;
};

}  // namespace menus
