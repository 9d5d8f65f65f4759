#pragma once
// AndroidBackButtonHandler: the back key (Android's back button, Escape on the desktop) as a
// press-twice-to-leave control. Each frame in which the key is released: a release less than
// 3 s after the last press that showed the toast opens the SDK's exit dialog (without
// callbacks, so a confirmation quits; the window is not restarted); any other release shows
// the toast "再按一次退出" and restarts the window. Main thread only.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Pivra::Utils {

class AndroidBackButtonHandler : public engine::Component {
public:
    /// Milliseconds within which a second press opens the exit dialog.
    static constexpr double kWindowMs = 3000;
    /// The toast of the first press ("press once more to leave").
    static constexpr const char* kPressAgainText = "再按一次退出";

    /// The moment of the last press that showed the toast, in GetCurrentTimeInMills()
    /// milliseconds; 0 at start, so the first press always shows the toast.
    double lastTime = 0;

    /// The handler going restores the device's clock (a clock set for a scene goes with it).
    ~AndroidBackButtonHandler() override;
    void Update() override;

    /// Milliseconds from 1970-01-01 00:00:00 to the device's local wall-clock time now, with
    /// fraction (the local time taken as it stands, without time-zone conversion).
    static double GetCurrentTimeInMills();
    /// The clock GetCurrentTimeInMills reads, in the same milliseconds; an empty one restores
    /// the device's. Fixed-step runs and tests set one that follows their own time.
    static void SetClock(std::function<double()> clock);
};

}  // namespace Pivra::Utils
