/*
 * Measures the gap between back-key releases against one stored moment. The time comes from a
 * replaceable clock shared by all handlers, or from the device's local time when none is set.
 */
#include "sdk/utils/AndroidBackButtonHandler.h"

#include <chrono>
#include <ctime>

#include "engine/input/Input.h"
#include "sdk/utils/SdkProxyController.h"
#include "sdk/utils/Toast.h"

namespace Pivra::Utils {

namespace {

// The device's local wall-clock time read as if it were UTC: milliseconds since 1970-01-01.
double LocalMillis() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Seconds east of UTC: at UTC+8 this is 28800, which adds 28,800,000 ms.
    const double offset = static_cast<double>(local.tm_gmtoff);
    const double sinceEpoch = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
    return sinceEpoch + offset * 1000.0;
}

std::function<double()>& Clock() {
    static std::function<double()> clock;
    return clock;
}

}  // namespace

double AndroidBackButtonHandler::GetCurrentTimeInMills() { return Clock() ? Clock()() : LocalMillis(); }

void AndroidBackButtonHandler::SetClock(std::function<double()> clock) { Clock() = std::move(clock); }

AndroidBackButtonHandler::~AndroidBackButtonHandler() { SetClock(nullptr); }

void AndroidBackButtonHandler::Update() {
    if (!engine::Input::Current().KeyUp(engine::Key::Back)) return;
    const double now = GetCurrentTimeInMills();
    // After a toast at 10000, a release at 12999 opens the dialog, while one at 13000 shows the
    // toast again. `lastTime` stays unchanged on the exit path, so further releases inside the
    // window call Exit again.
    if (now - lastTime < kWindowMs) {
        if (auto* sdk = SdkProxyController::Instance()) sdk->Exit();
        return;
    }
    Toast::ShowMessage(kPressAgainText);
    lastTime = now;
}

}  // namespace Pivra::Utils
