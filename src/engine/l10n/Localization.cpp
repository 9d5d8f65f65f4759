/*
 * Holds an English and a Chinese table of texts, with the current language, in one state object
 * made on first use. Load fills both tables from JSON, SetLanguage chooses which is read first,
 * and Get falls back from that one to English, then to the term itself. Load, Clear and an actual
 * switch end in NotifyChanged, which raises the change count and calls the listeners. Nothing here
 * locks, so calls must stay on one thread.
 */
#include "engine/l10n/Localization.h"

#include <fmt/format.h>

#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Json.h"

namespace engine {
namespace {

// Lets a table be searched with a string_view without building a std::string; the standard gives
// both types the same hash for equal text.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Table = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

struct State {
    Table english;
    Table chinese;
    std::string language = "en";
    std::set<std::string, std::less<>> warned;
    std::uint64_t changes = 0;
    int nextListenerId = 1;
    std::map<int, std::function<void()>> listeners;
};

State& S() {
    static State state;
    return state;
}

const Table& CurrentTable() { return S().language == "zh" ? S().chinese : S().english; }

// An empty text gives null, like an absent term. The pointer leads into the table, so it must not
// be kept across a Load or Clear.
const std::string* Find(const Table& table, std::string_view term) {
    const auto it = table.find(term);
    if (it == table.end() || it->second.empty()) return nullptr;
    return &it->second;
}

void NotifyChanged() {
    State& s = S();
    // Counted before the calls, so a listener that reads changeCount sees the new value.
    ++s.changes;
    // Walk a snapshot of ids, so listeners may add or remove listeners while being called; one
    // removed meanwhile (its owner may be gone) is skipped.
    std::vector<int> ids;
    ids.reserve(s.listeners.size());
    for (const auto& entry : s.listeners) ids.push_back(entry.first);
    for (const int id : ids) {
        const auto it = s.listeners.find(id);
        if (it == s.listeners.end() || !it->second) continue;
        // Calls a copy, because a listener that removes itself would otherwise destroy the
        // function while it runs.
        const std::function<void()> listener = it->second;
        listener();
    }
}

bool LoadTable(const std::filesystem::path& file, Table& out) {
    // Cleared first, so a failure below leaves an empty table rather than the old texts.
    out.clear();
    const Result<std::string> text = Files::ReadAllText(file);
    if (!text) {
        Log::Error(fmt::format("Localization: {}", text.error()));  // the error names the file
        return false;
    }
    const Result<JsonValue> json = JsonValue::Parse(text.value());
    if (!json) {
        Log::Error(fmt::format("Localization: cannot load {}: {}", file.string(), json.error()));
        return false;
    }
    const JsonValue& root = json.value();
    if (!root.IsObject()) {
        Log::Error(fmt::format("Localization: cannot load {}: the top level is not an object of term -> text",
                               file.string()));
        return false;
    }
    for (const std::string& term : root.Keys()) {
        const JsonValue value = root[term];
        if (!value.IsString()) {
            Log::Warn(fmt::format("Localization: {}: the term \"{}\" is not a text; skipped", file.string(), term));
            continue;
        }
        out.emplace(term, value.AsString());
    }
    return true;
}

}  // namespace

bool Localization::Load(const std::filesystem::path& dir) {
    State& s = S();
    // Both files are tried even when the first fails, so one broken file does not cost the other
    // language.
    const bool english = LoadTable(dir / "en.json", s.english);
    const bool chinese = LoadTable(dir / "zh.json", s.chinese);
    s.warned.clear();
    NotifyChanged();
    return english && chinese;
}

void Localization::Clear() {
    State& s = S();
    s.english.clear();
    s.chinese.clear();
    s.warned.clear();
    NotifyChanged();
}

bool Localization::SetLanguage(std::string_view language) {
    if (language != "en" && language != "zh") {
        Log::Warn(fmt::format("Localization: unknown language \"{}\"; keeping \"{}\"", language, S().language));
        return false;
    }
    if (S().language != language) {
        S().language = std::string(language);
        NotifyChanged();
    }
    return true;
}

const std::string& Localization::language() { return S().language; }

std::string Localization::Get(std::string_view term) {
    if (const std::string* text = Find(CurrentTable(), term)) return *text;
    if (const std::string* text = Find(S().english, term)) return *text;
    State& s = S();
    if (s.warned.find(term) == s.warned.end()) {
        s.warned.emplace(term);
        Log::Warn(fmt::format("Localization: missing term \"{}\"", term));
    }
    return std::string(term);
}

bool Localization::Has(std::string_view term) {
    return Find(CurrentTable(), term) != nullptr || Find(S().english, term) != nullptr;
}

std::string Localization::LanguageOfLocale(std::string_view locale) {
    // The first two letters decide, so ZH-Hant gives zh; the size test guards the indexing for
    // shorter names.
    if (locale.size() >= 2 && (locale[0] == 'z' || locale[0] == 'Z') && (locale[1] == 'h' || locale[1] == 'H')) {
        return "zh";
    }
    return "en";
}

std::string Localization::DetectSystemLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to nothing is passed over, but the first other value decides: LC_ALL=C
        // with LANG=zh_CN.UTF-8 gives en.
        if (const char* value = std::getenv(variable); value && value[0] != '\0') return LanguageOfLocale(value);
    }
    return "en";
}

std::string Localization::PickLanguage(std::string_view option, std::string_view systemLocale) {
    if (option == "en" || option == "zh") return std::string(option);
    if (!systemLocale.empty()) return LanguageOfLocale(systemLocale);
    return DetectSystemLanguage();
}

std::uint64_t Localization::changeCount() { return S().changes; }

int Localization::AddListener(std::function<void()> listener) {
    State& s = S();
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
    // listener. The map is ordered by id, so listeners run in the order they were added.
    const int id = s.nextListenerId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Localization::RemoveListener(int id) { S().listeners.erase(id); }

}  // namespace engine
