#pragma once
// The localization table: turns a term (an English key such as "Stage") into the text of the
// current language. The tables are assets/l10n/en.json and zh.json, each one flat JSON object
// of term -> text.
//
// Lookup: the current language's text; else the English text; else the term itself, with one
// Warn line per missing term ("Localization: missing term \"<term>\"") so a gap shows in the log
// without flooding it. An empty text counts as missing in that language.
//
// Languages: "en" and "zh". The language starts as "en"; the app picks the real one at start-up
// with `PickLanguage` (the --lang option, else the system locale) and `SetLanguage`.
//
// Threads: main thread only, like the labels that read it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Localization {
public:
    Localization() = delete;

    /// Reads en.json and zh.json from `dir`, replacing the tables held so far. A missing,
    /// unreadable or broken file, or one that is not a JSON object, is reported with an Error line
    /// naming the file and the problem, and leaves that language empty (lookups fall back).
    /// Members whose value is not a string are skipped with a Warn line. Returns true when both
    /// files loaded. Listeners are notified.
    static bool Load(const std::filesystem::path& dir);
    /// Empties both tables (for tests).
    static void Clear();

    /// Switches to "en" or "zh"; anything else is refused with a Warn line and false. Listeners
    /// are notified when the language actually changes.
    static bool SetLanguage(std::string_view language);
    /// "en" or "zh".
    static const std::string& language();

    /// The text of `term` in the current language (see the lookup rule above).
    static std::string Get(std::string_view term);
    /// True when `term` has a text in the current language or in English.
    static bool Has(std::string_view term);

    /// The language of a locale name: "zh" for names starting with "zh" (zh_CN.UTF-8, zh-Hans,
    /// zh_TW), "en" for anything else, empty, "C" and "POSIX" included.
    static std::string LanguageOfLocale(std::string_view locale);
    /// The language of the environment's locale: the first set of LC_ALL, LC_MESSAGES, LANG.
    static std::string DetectSystemLanguage();
    /// The start-up choice: `option` when it is "en" or "zh" (the --lang option); else the
    /// language of `systemLocale` when given (SDL's preferred locale); else DetectSystemLanguage.
    static std::string PickLanguage(std::string_view option, std::string_view systemLocale);

    /// Grows by one whenever texts may have changed (a language switch, a load). Labels that cache
    /// a localized text compare it to refresh.
    static std::uint64_t changeCount();
    /// Calls `listener` after every change counted by changeCount. Returns an id for
    /// RemoveListener. A listener may add or remove listeners: one added is first called on the
    /// next change, one removed is not called again.
    static int AddListener(std::function<void()> listener);
    static void RemoveListener(int id);
};

}  // namespace engine
