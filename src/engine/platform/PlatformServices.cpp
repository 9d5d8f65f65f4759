/*
 * Carries out the game's requests to the device through SDL and the C library. Current gives the
 * installed instance or a built-in one; the opener, haptics and toasts belong to an instance,
 * while the language and date overrides are shared by the whole process. A link has to pass
 * IsOpenableUrl before an opener sees it, and the haptic device is looked for on the first
 * Vibrate. Toasts are only recorded here, and VisibleToast tells which one is still showing.
 */
#include "engine/platform/PlatformServices.h"

#include <ctime>

#include <SDL.h>
#include <fmt/format.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/SubsystemLock.h"   // the audio device may be opening meanwhile

namespace engine {

namespace {

// Built the first time Current runs with no instance installed.
PlatformServices& DefaultServices() {
    static PlatformServices services;
    return services;
}
// Not owned: an installed instance has to stay alive until SetCurrent replaces it.
PlatformServices* currentServices = nullptr;
std::string languageOverride;

constexpr std::size_t kMaxUrlLength = 2048;

bool IsUrlChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    // Unreserved and the reserved characters links need. Quotes, spaces, backslashes,
    // back-ticks, '$', ';', '|', '<', '>', braces, parentheses and '^' are refused: they have
    // no place in the links the game opens and are what an injected command would use.
    static constexpr std::string_view allowed = "-._~:/?#[]@!&*+,=%";
    return allowed.find(char(c)) != std::string_view::npos;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters because tolower is undefined for negative values, which bytes above 127
    // become where char is signed.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

struct PlatformServices::Haptics {
    SDL_Haptic* device = nullptr;
};

PlatformServices::PlatformServices() = default;

// haptics_ is null until the first Vibrate, so an instance that never vibrated makes no SDL call
// here. The device is closed before its subsystem is shut down.
PlatformServices::~PlatformServices() {
    if (haptics_) {
        if (haptics_->device) SDL_HapticClose(haptics_->device);
        std::lock_guard lock(SubsystemLock());
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        delete haptics_;
    }
}

PlatformServices& PlatformServices::Current() { return currentServices ? *currentServices : DefaultServices(); }
void PlatformServices::SetCurrent(PlatformServices* services) { currentServices = services; }

void PlatformServices::SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

bool PlatformServices::IsOpenableUrl(std::string_view url, std::string* reason) {
    // Lets each check store its reason and return false in one statement; a URL that passes leaves
    // reason untouched.
    auto refuse = [&](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    if (url.empty()) return refuse("empty URL");
    if (url.size() > kMaxUrlLength) return refuse("URL longer than 2048 bytes");
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!IsUrlChar(c)) return refuse(fmt::format("character {:#04x} not allowed in a URL", unsigned(c)));
        // Both digits must lie inside the text, and the length is tested before they are read: in
        // a URL of 5 bytes the last possible place for '%' is index 2.
        if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
            return refuse("malformed %-escape");
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return refuse("no scheme");
    // Lower case is used only for the comparison, so "HTTPS:" passes and the URL itself is handed
    // on unchanged.
    const std::string scheme = Lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.rfind("//", 0) != 0) return refuse("http(s) URL without //host");
        const std::string_view afterSlashes = rest.substr(2);
        const std::string_view host = afterSlashes.substr(0, afterSlashes.find_first_of("/?#"));
        if (host.empty() || host.front() == '@' || host.front() == ':') return refuse("http(s) URL without a host");
        return true;
    }
    if (scheme == "market") {
        if (rest.empty() || rest == "//") return refuse("market link without a target");
        return true;
    }
    return refuse(fmt::format("scheme \"{}\" not allowed", scheme));
}

bool PlatformServices::OpenUrl(std::string_view url) {
    std::string reason;
    if (!IsOpenableUrl(url, &reason)) {
        Log::Warn(fmt::format("OpenUrl refused: {}", reason));
        return false;
    }
    // SDL_OpenURL needs a terminated string, which a string_view does not promise. An injected
    // opener gets the same checked text, and its answer is returned as it is.
    const std::string text(url);
    if (opener_) return opener_(text);
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Warn(fmt::format("OpenUrl failed: {}", SDL_GetError()));
        return false;
    }
    Log::Info(fmt::format("OpenUrl: {}", text));
    return true;
}

void PlatformServices::Vibrate(int milliseconds) {
    ++vibrateCount_;
    // Probes once per instance, whatever the outcome. haptics_ stays allocated with a null device
    // when nothing usable is found, which is why the code below can read haptics_->device without
    // testing haptics_ itself.
    if (!hapticsProbed_) {
        hapticsProbed_ = true;
        haptics_ = new Haptics;
        std::unique_lock lock(SubsystemLock());
        const bool started = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        // Released before the device is opened, so others waiting for the lock are not held up by
        // that.
        lock.unlock();
        if (started && SDL_NumHaptics() > 0) {
            haptics_->device = SDL_HapticOpen(0);
            // A device that cannot rumble is closed and forgotten, so later calls treat it as
            // absent.
            if (haptics_->device && SDL_HapticRumbleInit(haptics_->device) != 0) {
                SDL_HapticClose(haptics_->device);
                haptics_->device = nullptr;
            }
        }
        if (!haptics_->device) Log::Debug("Vibrate: no haptic device; vibration does nothing");
    }
    // The length is tested before the cast, since -1 as Uint32 would ask for more than four
    // billion milliseconds.
    if (haptics_->device && milliseconds > 0) SDL_HapticRumblePlay(haptics_->device, 0.75f, Uint32(milliseconds));
}

std::string PlatformServices::SystemLocale() {
    // The caller has to free SDL's list, so the name is copied out first.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string name;
        if (locales[0].language) {
            name = locales[0].language;
            if (locales[0].country) name += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
        if (!name.empty()) return name;
    }
    // This is the order of precedence POSIX gives these variables; an empty one counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "";
}

void PlatformServices::OverrideSystemLanguage(std::string language) { languageOverride = std::move(language); }

std::string PlatformServices::SystemLanguage() {
    if (!languageOverride.empty()) return languageOverride;
    const std::string locale = SystemLocale();
    std::string language;
    // Keeps only the leading letters, so "zh_CN.UTF-8" gives "zh" and "en-US" gives "en".
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        language += char(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C" and "POSIX" name a locale without a language, so they count as unknown.
    if (language.empty() || language == "c" || language == "posix") return "en";
    return language;
}

namespace {
std::optional<PlatformServices::Date> todayOverride;
}  // namespace

PlatformServices::Date PlatformServices::Today() {
    if (todayOverride) return *todayOverride;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so tm_year 125 with tm_mon 0 is January 2025.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void PlatformServices::OverrideToday(std::optional<Date> date) { todayOverride = date; }

std::optional<PlatformServices::Date> PlatformServices::ParseDate(std::string_view text) {
    // The exact length keeps every index below within the text, and it refuses short forms such as
    // "2024-1-05".
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](std::size_t at, std::size_t length, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    Date d;
    if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day)) return std::nullopt;
    // The month has to be in range before it is used as an index into kDays.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // By these rules 2000-02-29 is a real day and 1900-02-29 is not.
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    const int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    if (d.day > days) return std::nullopt;
    return d;
}

void PlatformServices::ShowToast(std::string text) {
    Log::Info(fmt::format("Toast: {}", text));
    // The text is moved only after it has been logged. Growing the vector can move its records, so
    // a pointer from VisibleToast must not be kept past the next toast.
    toasts_.push_back({std::move(text), Now()});
}

const ToastRecord* PlatformServices::VisibleToast() const {
    if (toasts_.empty()) return nullptr;
    const ToastRecord& last = toasts_.back();
    const double age = Now() - last.shownAt;
    // Only the newest toast is considered, so an older one does not come back. A negative age,
    // possible after the clock was replaced, hides it too.
    return age >= 0 && age < kToastSeconds ? &last : nullptr;
}

}  // namespace engine
