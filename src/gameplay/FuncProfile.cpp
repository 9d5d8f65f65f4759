// The player profile: one preferences entry per value, read and written on every access.
#include <cassert>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "gameplay/Func.h"

namespace gameplay {

using engine::Prefs;

// Joins the numbers so that TextToList can read them back: {1, 4, 12} becomes "1-4-12", and an
// empty list becomes empty text, which reads back as an empty list.
std::string Func::ListToText(const std::vector<int>& values) {
    std::string text;
    for (int v : values) {
        if (v < 0) {
            // The negated literal is always false, so a build with asserts stops here; with NDEBUG
            // the error is logged and the rest of the list is still written.
            assert(!"a profile list cannot hold a negative number");
            engine::Log::Error("Profile list: negative number " + std::to_string(v) + " left out");
            continue;
        }
        // The separator depends on the text so far, not on the index, so a skipped first number
        // leaves no stray dash: {-1, 5} gives "5".
        if (!text.empty()) text += '-';
        text += std::to_string(v);
    }
    return text;
}

// Lenient counterpart of the strict list reader in the limit check: "1-x-3" gives {1, 3} and sets
// `bad`, where the strict one refuses the whole text. A trailing dash leaves an empty piece, which
// also sets `bad`.
std::vector<int> Func::TextToList(std::string_view text, bool* bad) {
    std::vector<int> out;
    if (bad) *bad = false;
    if (text.empty()) return out;
    while (true) {
        const std::size_t dash = text.find('-');
        const std::string_view piece = text.substr(0, dash);
        int value = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The end test is needed because from_chars stops at the first character it cannot use and
        // would read "12a" as 12. A number too large for int fails through ec and is skipped.
        if (!piece.empty() && ec == std::errc() && end == piece.data() + piece.size()) out.push_back(value);
        else if (bad) *bad = true;
        if (dash == std::string_view::npos) break;
        text.remove_prefix(dash + 1);
    }
    return out;
}

// The fallback is list text and takes the same parsing path as a stored value. Damaged text is not
// repaired here, so each read parses it again.
std::vector<int> Func::ReadList(const char* key, const char* fallback) const {
    const std::string text = Prefs::GetString(key, fallback);
    bool bad = false;
    std::vector<int> values = TextToList(text, &bad);
    // insert runs only for damaged text and yields true only when the key is new to the set, which
    // limits the warning to one per key.
    if (bad && damagedListsLogged_.insert(key).second)
        engine::Log::Warn(std::string("Profile: \"") + key + "\" holds \"" + text +
                          "\", not integers joined by \"-\"; only its valid numbers are used");
    return values;
}

void Func::WriteList(const char* key, const std::vector<int>& values) {
    Prefs::SetString(key, ListToText(values));
    // Forgetting the key lets the warning appear again if the newly written entry is damaged
    // later.
    damagedListsLogged_.erase(std::string(key));
}

// The list is built on the first call and shared afterwards. It repeats the key literals of the
// accessors below by hand, so a new or renamed key has to be changed in both places.
const std::vector<std::string>& Func::ProfileKeys() {
    static const std::vector<std::string> keys = {
        "Coin", "LevelBest", "ScoreBest", "ScoreBestChallenges", "WeaponUnlock", "Pack",
        "CurrentWeapon", "LevelCurrentModeChallenges", "Sound", "Vibration", "LeftHand", "Vip",
        "DayLast", "CountDaily", "Daily", "RemoveAds1", "RemoveAds2"};
    return keys;
}

int Func::Coin() const { return Prefs::GetInt("Coin", 0); }
void Func::SetCoin(int value) { Prefs::SetInt("Coin", value); }
// The stored key is "LevelBest", unlike the accessor's name; renaming the key would lose existing
// records.
int Func::StageBest() const { return Prefs::GetInt("LevelBest", 0); }
void Func::SetStageBest(int value) { Prefs::SetInt("LevelBest", value); }
int Func::ScoreBest() const { return Prefs::GetInt("ScoreBest", 0); }
void Func::SetScoreBest(int value) { Prefs::SetInt("ScoreBest", value); }
int Func::ScoreBestChallenges() const { return Prefs::GetInt("ScoreBestChallenges", 0); }
void Func::SetScoreBestChallenges(int value) { Prefs::SetInt("ScoreBestChallenges", value); }
// A fresh profile owns weapon 1, which agrees with the default of CurrentWeapon.
std::vector<int> Func::Weapon() const { return ReadList("WeaponUnlock", "1"); }
void Func::SetWeapon(const std::vector<int>& value) { WriteList("WeaponUnlock", value); }
std::vector<int> Func::Pack() const { return ReadList("Pack", "0"); }
void Func::SetPack(const std::vector<int>& value) { WriteList("Pack", value); }
int Func::CurrentWeapon() const { return Prefs::GetInt("CurrentWeapon", 1); }
void Func::SetCurrentWeapon(int value) { Prefs::SetInt("CurrentWeapon", value); }
int Func::LevelCurrentModeChallenges() const { return Prefs::GetInt("LevelCurrentModeChallenges", 1); }
void Func::SetLevelCurrentModeChallenges(int value) { Prefs::SetInt("LevelCurrentModeChallenges", value); }
int Func::Sound() const { return Prefs::GetInt("Sound", 1); }
void Func::SetSound(int value) { Prefs::SetInt("Sound", value); }
int Func::Vibration() const { return Prefs::GetInt("Vibration", 1); }
void Func::SetVibration(int value) { Prefs::SetInt("Vibration", value); }
// ResetGame compares this with -1 exactly, so any other stored value, 0 included, selects the
// left-handed bar position.
int Func::LeftHand() const { return Prefs::GetInt("LeftHand", -1); }
void Func::SetLeftHand(int value) { Prefs::SetInt("LeftHand", value); }
int Func::IsVip() const { return Prefs::GetInt("Vip", -1); }
void Func::SetIsVip(int value) { Prefs::SetInt("Vip", value); }
int Func::DayLast() const { return Prefs::GetInt("DayLast", 0); }
void Func::SetDayLast(int value) { Prefs::SetInt("DayLast", value); }
int Func::CountDaily() const { return Prefs::GetInt("CountDaily", -1); }
void Func::SetCountDaily(int value) { Prefs::SetInt("CountDaily", value); }
std::vector<int> Func::DailyID() const { return ReadList("Daily", "99"); }
void Func::SetDailyID(const std::vector<int>& value) { WriteList("Daily", value); }
int Func::RemoveAds1() const { return Prefs::GetInt("RemoveAds1", -1); }
void Func::SetRemoveAds1(int value) { Prefs::SetInt("RemoveAds1", value); }
int Func::RemoveAds2() const { return Prefs::GetInt("RemoveAds2", -1); }
void Func::SetRemoveAds2(int value) { Prefs::SetInt("RemoveAds2", value); }

}  // namespace gameplay
