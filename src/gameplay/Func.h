#pragma once
// Func: the single holder of the game's static data (six JSON tables) and the door to the player
// profile. The tables are loaded once when the component wakes and are read-only afterwards; the
// profile properties read and write the preferences store on every access (nothing is cached).
//
// Tables (each a JSON array of records, or null when the file is missing or is not an array):
//   "PosiKnife"   Angle (degrees), Posi (vector text "x:y:z", wheel-local units)
//   "DataCircle"  Turn, Type, Heath (range text "a-b"), NumKnife (range text)
//   "BossCircle"  Boss (1..10), Type, Heath, AngleKnife / AngleApple (list texts, may be absent)
//   "KnifeAngle"  NumKnife, AngleKnife (list text)
//   "WeaponShop"  ID (1..60), NameSprite, Vip (the JSON number 1 marks a VIP knife)
//   "Pack"        ID, Knife (list text of weapon numbers)
// Integer fields accept a JSON number or a string holding a number; the value is truncated
// toward zero and anything else reads as 0. Problems found while loading, and the limits the
// wheel selection and the shop rely on (CheckLimits), are reported naming table, row and field.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"           // Vec3
#include "engine/storage/Json.h"        // JsonValue

namespace engine { class Random; }

namespace gameplay {

/// One problem of the data tables: which table, which record (1-based; 0 for the table itself)
/// and which field (empty for the record or table as a whole).
struct DataProblem {
    std::string table;
    int row = 0;
    std::string field;
    std::string message;
    /// One log line: table "DataCircle", row 3, field "Heath": <message>
    std::string Text() const;
};

/// What the scene offers the data: the limits of the tables depend on it.
struct DataLimitsContext {
    int normalPatterns = 0;                 ///< entries of the normal rotation patterns
    int bossPatterns = 0;                   ///< entries of the boss rotation patterns
    std::vector<int> appleAngles;           ///< the apple angle list
    std::vector<int> wheelTemplateIds;      ///< `ID` of every wheel template after entry 0
    int knifeBarCells = 0;                  ///< cells of the knife bar (largest health shown)
    int shopKnives = 60;                    ///< weapon numbers the shop looks up (1..shopKnives)
    std::vector<int> packIds{1, 2, 3, 4};   ///< pack numbers carried by pack buttons
    /// Largest |x|, |y| or |z| of a "PosiKnife" position, in the wheel's local units (the wheel's
    /// face has a radius of about 0.0085 there).
    float maxPosition = 1.0f;
    /// Most pre-placed knives a "DataCircle" range may ask for (one knife per 5-degree angle).
    int maxPreplacedKnives = 72;
};

class Func : public engine::Component {
public:
    /// The single instance; set when the component wakes, cleared when it is destroyed.
    static Func* instance;

    /// `dataDir` holds the six tables as <name>.json.
    explicit Func(std::filesystem::path dataDir);
    ~Func() override;

    /// Sets `instance` and loads the tables.
    void Awake() override;
    void OnDestroy() override;

    /// (Re)loads the six tables from the data directory. Missing files, broken JSON and
    /// non-array tables are recorded in problems() and logged; the table stays null.
    void Load();
    /// The table `Path` (file name without extension) read from the data directory, or null
    /// when it is missing, is not JSON or is not an array. A reason is added to `problems`.
    engine::JsonValue GetArray(std::string_view Path, std::vector<DataProblem>* problems = nullptr) const;

    /// Problems found by Load (missing or unreadable tables).
    const std::vector<DataProblem>& loadProblems() const { return loadProblems_; }
    /// Every limit the run and the shop rely on, checked against the loaded tables and the
    /// scene's lists. Empty when the data is fit to play.
    std::vector<DataProblem> CheckLimits(const DataLimitsContext& context) const;

    // --- tables -------------------------------------------------------------------------
    engine::JsonValue AngleKnifeNode;    ///< "PosiKnife"
    engine::JsonValue CircleNormalData;  ///< "DataCircle"
    engine::JsonValue CircleBossData;    ///< "BossCircle"
    engine::JsonValue KnifeAngle;        ///< "KnifeAngle"
    engine::JsonValue WeaponShop;        ///< "WeaponShop"
    engine::JsonValue PackShop;          ///< "Pack"

    // --- lookups ------------------------------------------------------------------------
    /// Integer field of a record: a number or a numeric string, truncated toward zero and
    /// clamped to 32 bits; anything else 0.
    static int ReadInt(const engine::JsonValue& record, std::string_view key);
    /// Three reals joined by ":" (x, y, z); a missing or unreadable part reads as 0.
    static engine::Vec3 StringToVector(std::string_view s);
    /// Position for `angle` from "PosiKnife" (first matching record), or (0, 0, 0).
    engine::Vec3 GetPosiKnife(int angle) const;
    /// First "DataCircle" record whose "Turn" is `turn`, or null.
    engine::JsonValue NodeCircleData(int turn) const;
    /// First "BossCircle" record whose "Boss" is `turn`, or null.
    engine::JsonValue NodeBossCircleData(int turn) const;
    /// First "WeaponShop" record whose "ID" is `id`, or null.
    engine::JsonValue NodeWeaponShop(int id) const;
    /// List text to integers: empty text is the empty list; pieces that are not decimal
    /// integers are skipped (the limit check reports them in the tables).
    static std::vector<int> ConvertStringToInt(std::string_view String);
    /// A "KnifeAngle" layout for `MaxKnife` knives, drawn uniformly among the matching records
    /// with the scene's random source; empty when none matches.
    std::vector<int> AllAngleKnife(int MaxKnife) const;
    /// As above with an explicit random source.
    std::vector<int> AllAngleKnife(int MaxKnife, engine::Random& random) const;
    /// Weapon numbers of pack `id` (the last matching "Pack" record); empty when none.
    std::vector<int> AllKnifePackShop(int id) const;

    // --- player profile (preferences store; every access reads or writes the store) --------
    int Coin() const;                          ///< "Coin", default 0
    void SetCoin(int value);
    int StageBest() const;                     ///< "LevelBest", default 0
    void SetStageBest(int value);
    int ScoreBest() const;                     ///< "ScoreBest", default 0
    void SetScoreBest(int value);
    int ScoreBestChallenges() const;           ///< "ScoreBestChallenges", default 0
    void SetScoreBestChallenges(int value);
    std::vector<int> Weapon() const;           ///< "WeaponUnlock", list text, default "1"
    void SetWeapon(const std::vector<int>& value);
    std::vector<int> Pack() const;             ///< "Pack", list text, default "0"
    void SetPack(const std::vector<int>& value);
    int CurrentWeapon() const;                 ///< "CurrentWeapon", default 1
    void SetCurrentWeapon(int value);
    int LevelCurrentModeChallenges() const;    ///< "LevelCurrentModeChallenges", default 1
    void SetLevelCurrentModeChallenges(int value);
    int Sound() const;                         ///< "Sound", 1 on / -1 off, default 1
    void SetSound(int value);
    int Vibration() const;                     ///< "Vibration", 1 on / -1 off, default 1
    void SetVibration(int value);
    int LeftHand() const;                      ///< "LeftHand", 1 on / -1 off, default -1
    void SetLeftHand(int value);
    int IsVip() const;                         ///< "Vip", 1 / -1, default -1
    void SetIsVip(int value);
    int DayLast() const;                       ///< "DayLast", day of month, default 0
    void SetDayLast(int value);
    int CountDaily() const;                    ///< "CountDaily", default -1
    void SetCountDaily(int value);
    std::vector<int> DailyID() const;          ///< "Daily", list text, default "99"
    void SetDailyID(const std::vector<int>& value);
    int RemoveAds1() const;                    ///< "RemoveAds1", default -1
    void SetRemoveAds1(int value);
    int RemoveAds2() const;                    ///< "RemoveAds2", default -1
    void SetRemoveAds2(int value);

    /// List text of a profile list: the numbers joined by "-". Negative numbers cannot be
    /// stored (the separator is "-"): they are a programmer error, logged and left out.
    static std::string ListToText(const std::vector<int>& values);
    /// Reads a profile list text; pieces that are not non-negative integers are skipped and
    /// `bad` (when given) is set.
    static std::vector<int> TextToList(std::string_view text, bool* bad = nullptr);

    /// The 17 profile keys, in the order of the table above.
    static const std::vector<std::string>& ProfileKeys();

private:
    std::vector<int> ReadList(const char* key, const char* fallback) const;
    void WriteList(const char* key, const std::vector<int>& values);

    std::filesystem::path dataDir_;
    std::vector<DataProblem> loadProblems_;
    /// Keys whose stored list text was found damaged, so that each is logged once.
    mutable std::set<std::string> damagedListsLogged_;
};

}  // namespace gameplay
