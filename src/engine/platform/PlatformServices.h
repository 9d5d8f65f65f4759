#pragma once
// What the game asks of the device outside the scene: open a web or store link, vibrate, quit,
// the system language, and short toasts. One instance serves the running game (Current); tests
// install their own and inject the URL opener so that no browser opens. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A toast that was shown: its text and when (seconds of real time on the clock given to
/// SetClock).
struct ToastRecord {
    std::string text;
    double shownAt = 0;
};

class PlatformServices {
public:
    PlatformServices();
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    /// The services of the running game; SetCurrent(nullptr) returns to the built-in instance.
    static PlatformServices& Current();
    static void SetCurrent(PlatformServices* services);

    // --- links ---
    /// Hands a vetted URL to the system. Returns true when the system took it.
    using UrlOpener = std::function<bool(const std::string& url)>;
    /// Replaces the opener (default: SDL_OpenURL, which starts the desktop's handler directly,
    /// never through a shell). Tests inject one; nullptr restores the default.
    void SetUrlOpener(UrlOpener opener);
    /// True when `url` may be opened: an http or https URL with a host, or a market: link,
    /// made only of URL characters (letters, digits and - . _ ~ : / ? # [ ] @ ! & * + , = and
    /// well-formed %XX escapes), at most 2048 bytes. Otherwise false with the reason in `reason`.
    static bool IsOpenableUrl(std::string_view url, std::string* reason = nullptr);
    /// Opens `url` when IsOpenableUrl allows it; anything else is refused with a Warn line
    /// ("OpenUrl refused: <reason>") and false.
    bool OpenUrl(std::string_view url);

    // --- device ---
    /// Vibrates for `milliseconds` through SDL haptics when a haptic device exists; otherwise
    /// does nothing (logged once at Debug level).
    void Vibrate(int milliseconds = 400);
    /// Number of Vibrate calls so far, whether or not a device rumbled (for tests and the log).
    std::uint64_t vibrateCount() const { return vibrateCount_; }
    /// Asks the app to quit cleanly at the end of the current frame (OnApplicationQuit is
    /// delivered, the preferences store closed).
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void ClearQuitRequest() { quitRequested_ = false; }

    /// The system's preferred locale as the system names it ("zh_CN", "en-US", ...): SDL's
    /// first preferred locale, else LC_ALL, LC_MESSAGES or LANG; "" when none is known.
    static std::string SystemLocale();
    /// The device's language as a lower-case code ("zh", "en", "fr"): the override when one is
    /// set, else the language of SystemLocale; "en" when unknown.
    static std::string SystemLanguage();
    /// Makes SystemLanguage answer `language` (the app's --lang: on the desktop the option
    /// stands for a device set to that language); "" removes the override.
    static void OverrideSystemLanguage(std::string language);

    // --- the calendar ---
    /// A day of the calendar.
    struct Date {
        int year = 1970, month = 1, day = 1;   ///< month 1 .. 12, day 1 .. 31
        friend bool operator==(const Date&, const Date&) = default;
    };
    /// Today on the device's local clock, or the date set with OverrideToday.
    static Date Today();
    /// Makes Today answer `date` (the app's --date, so tests can drive the game across days);
    /// nullopt returns to the clock.
    static void OverrideToday(std::optional<Date> date);
    /// "YYYY-MM-DD" naming a real day of the Gregorian calendar (years 1 .. 9999), or nullopt.
    static std::optional<Date> ParseDate(std::string_view text);

    // --- toasts ---
    /// How long a toast stays on the screen, in seconds of real time.
    static constexpr double kToastSeconds = 2.0;
    /// The clock toasts are stamped and shown with (seconds of real time); the app sets the
    /// scene's real-time clock. Without one every toast is stamped 0.
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
    double Now() const { return clock_ ? clock_() : 0.0; }
    /// Shows `text` as a toast near the bottom of the screen for kToastSeconds; a newer toast
    /// replaces the one showing. Every toast is recorded (and logged as "Toast: <text>").
    void ShowToast(std::string text);
    /// Every toast shown since start, oldest first.
    const std::vector<ToastRecord>& toasts() const { return toasts_; }
    /// The toast on the screen now, or nullptr.
    const ToastRecord* VisibleToast() const;

private:
    struct Haptics;
    UrlOpener opener_;
    Haptics* haptics_ = nullptr;
    bool hapticsProbed_ = false;
    std::uint64_t vibrateCount_ = 0;
    bool quitRequested_ = false;
    std::function<double()> clock_;
    std::vector<ToastRecord> toasts_;
};

}  // namespace engine
