// Loading of the data tables and their lookups.
#include "gameplay/Func.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/storage/Files.h"

namespace gameplay {

Func* Func::instance = nullptr;

namespace {

// The order must match the fields array in Load, which pairs names and members by index.
const char* const kTables[] = {"PosiKnife", "DataCircle", "BossCircle", "KnifeAngle", "WeaponShop", "Pack"};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

/// A real from the whole of `s`, or nullopt.
bool ParseReal(std::string_view s, double& out) {
    // Accepts " +2.5 " as 2.5 but refuses "2.5kg", because the number must reach the end of the
    // text. The plus sign is removed by hand since from_chars does not take one. `out` may be
    // written even when the result is false, so callers must check the result first.
    s = Trim(s);
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

std::string DataProblem::Text() const {
    std::string text = "table \"" + table + "\"";
    // Row 0 and an empty field mean that the problem concerns the whole table, and are left out of
    // the text.
    if (row > 0) text += ", row " + std::to_string(row);
    if (!field.empty()) text += ", field \"" + field + "\"";
    return text + ": " + message;
}

Func::Func(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

Func::~Func() {
    // The check keeps a dying object from clearing the pointer of another one that has since taken
    // over.
    if (instance == this) instance = nullptr;
}

void Func::Awake() {
    instance = this;
    Load();
}

void Func::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Func::Load() {
    loadProblems_.clear();
    engine::JsonValue* fields[] = {&AngleKnifeNode, &CircleNormalData, &CircleBossData,
                                   &KnifeAngle,     &WeaponShop,       &PackShop};
    // A table that fails to load becomes an empty value and the rest still load; the problems are
    // collected and logged together afterwards.
    for (std::size_t i = 0; i < std::size(kTables); ++i) *fields[i] = GetArray(kTables[i], &loadProblems_);
    for (const DataProblem& p : loadProblems_) engine::Log::Error("Game data: " + p.Text());
}

// Each failure is added to `problems` if the caller gave a list, and returns a default value, so
// passing null hides the reason.
engine::JsonValue Func::GetArray(std::string_view Path, std::vector<DataProblem>* problems) const {
    auto fail = [&](std::string message) {
        if (problems) problems->push_back({std::string(Path), 0, {}, std::move(message)});
        return engine::JsonValue();
    };
    const std::filesystem::path file = dataDir_ / (std::string(Path) + ".json");
    if (!engine::Files::Exists(file)) return fail("missing (" + file.string() + ")");
    auto text = engine::Files::ReadAllText(file);
    if (!text) return fail("unreadable: " + text.error());
    auto parsed = engine::JsonValue::Parse(*text);
    if (!parsed) return fail("not JSON: " + parsed.error());
    if (!parsed->IsArray()) return fail("the top-level value is not an array");
    return std::move(parsed).value();
}

// Takes a number or a numeric string and cuts toward zero: "3.9" gives 3 and "-3.9" gives -3. A
// missing or unreadable field gives 0, so callers cannot tell it from a stored 0.
int Func::ReadInt(const engine::JsonValue& record, std::string_view key) {
    const engine::JsonValue value = record[key];
    double real = 0;
    if (value.IsNumber()) real = value.AsDouble();
    else if (!value.IsString() || !ParseReal(value.AsString(), real)) return 0;
    real = std::trunc(real);
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    if (real >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (real <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(real);
}

engine::Vec3 Func::StringToVector(std::string_view s) {
    engine::Vec3 v{0, 0, 0};
    // "1.5:0:-2" gives (1.5, 0, -2). A part that does not parse or is absent stays 0, and text
    // after the third part is ignored.
    for (int part = 0; part < 3; ++part) {
        const std::size_t colon = s.find(':');
        const std::string_view piece = s.substr(0, colon);
        double real = 0;
        if (ParseReal(piece, real)) v[part] = float(real);
        // Without this exit, npos + 1 would wrap to 0 and the same piece would be read again: "4"
        // would become (4, 4, 4).
        if (colon == std::string_view::npos) break;
        s.remove_prefix(colon + 1);
    }
    return v;
}

// Angles match exactly, with no wrapping, so -30 and 330 are different keys. An angle not in the
// table lands on the origin, the wheel's centre.
engine::Vec3 Func::GetPosiKnife(int angle) const {
    for (std::size_t i = 0; i < AngleKnifeNode.size(); ++i) {
        const engine::JsonValue record = AngleKnifeNode[i];
        if (ReadInt(record, "Angle") == angle) return StringToVector(record["Posi"].AsString());
    }
    return {0, 0, 0};
}

namespace {
// The first matching record wins, and no match gives a null value. Since ReadInt turns a missing
// key into 0, a search for 0 also finds records without that key.
engine::JsonValue FirstWith(const engine::JsonValue& table, std::string_view key, int value) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        engine::JsonValue record = table[i];
        if (Func::ReadInt(record, key) == value) return record;
    }
    return {};
}
}  // namespace

engine::JsonValue Func::NodeCircleData(int turn) const { return FirstWith(CircleNormalData, "Turn", turn); }
engine::JsonValue Func::NodeBossCircleData(int turn) const { return FirstWith(CircleBossData, "Boss", turn); }
engine::JsonValue Func::NodeWeaponShop(int id) const { return FirstWith(WeaponShop, "ID", id); }

std::vector<int> Func::ConvertStringToInt(std::string_view String) {
    return TextToList(String);
}

std::vector<int> Func::AllAngleKnife(int MaxKnife) const {
    return AllAngleKnife(MaxKnife, scene().random());
}

std::vector<int> Func::AllAngleKnife(int MaxKnife, engine::Random& random) const {
    std::vector<std::size_t> matching;
    for (std::size_t i = 0; i < KnifeAngle.size(); ++i)
        if (ReadInt(KnifeAngle[i], "NumKnife") == MaxKnife) matching.push_back(i);
    // Returns before drawing, so a missing layout does not advance the random sequence.
    if (matching.empty()) {
        engine::Log::Error("Game data: no \"KnifeAngle\" layout for " + std::to_string(MaxKnife) + " knives");
        return {};
    }
    // `pick` indexes the list of matches, not the table: with matches at rows 2, 5 and 7, a pick
    // of 1 reads row 5.
    const int pick = random.Range(0, int(matching.size()) - 1);
    return ConvertStringToInt(KnifeAngle[matching[std::size_t(pick)]]["AngleKnife"].AsString());
}

std::vector<int> Func::AllKnifePackShop(int id) const {
    // The loop runs to the end, so with duplicate IDs the last pack wins, unlike FirstWith.
    engine::JsonValue found;
    for (std::size_t i = 0; i < PackShop.size(); ++i)
        if (ReadInt(PackShop[i], "ID") == id) found = PackShop[i];
    if (found.IsNull()) return {};
    return ConvertStringToInt(found["Knife"].AsString());
}

}  // namespace gameplay
