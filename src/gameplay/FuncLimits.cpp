// The limits the wheel selection, the knife bar and the shop rely on. They are checked once at
// start so that bad data stops the game before a run, never in the middle of one.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include "engine/storage/CheckedNumber.h"
#include "gameplay/Func.h"

namespace gameplay {

namespace {

// Holds a reference to the caller's vector, so that vector must outlive the checker. In
// CheckLimits it is the very list that gets returned, and problems stay in the order they are
// found.
struct Checker {
    std::vector<DataProblem>& out;
    void Add(std::string table, int row, std::string field, std::string message) {
        out.push_back({std::move(table), row, std::move(field), std::move(message)});
    }
};

// Reads plain digits only: no sign, no spaces, no empty piece. Nine digits is the ceiling because
// 999999999 still fits a 32-bit int while some ten-digit numbers do not. `value` is written only
// on success.
bool StrictInt(std::string_view piece, int& value) {
    if (piece.empty() || piece.size() > 9) return false;
    for (char c : piece)
        if (c < '0' || c > '9') return false;
    // The result needs no check: up to nine characters, all of them digits, can neither fail to
    // parse nor overflow.
    std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return true;
}

/// A list text of non-negative integers joined by "-"; empty text is the empty list.
std::optional<std::vector<int>> StrictList(std::string_view text) {
    std::vector<int> values;
    if (text.empty()) return values;
    while (true) {
        const std::size_t dash = text.find('-');
        int v = 0;
        // Without a dash, substr(0, npos) takes the rest of the text as the last piece. An empty
        // piece is refused by StrictInt, so "30-60" gives {30, 60}, while "30-", "-30" and
        // "30--60" all fail as a whole.
        if (!StrictInt(text.substr(0, dash), v)) return std::nullopt;
        values.push_back(v);
        if (dash == std::string_view::npos) return values;
        text.remove_prefix(dash + 1);
    }
}

/// Is the member an integer in the 32-bit range (a JSON number, or a string holding one)?
bool IsIntegerField(const engine::JsonValue& record, std::string_view key) {
    // A number is tested through CheckedNumber. A string may carry one leading minus, which is cut
    // off before the digit test: "-30" passes and "--30" fails. Strings are held to the nine
    // digits of StrictInt.
    const engine::JsonValue v = record[key];
    if (v.IsNumber()) return engine::CheckedNumber<int>(v.AsDouble()).has_value();
    if (!v.IsString()) return false;
    int dummy = 0;
    std::string s = v.AsString();
    if (!s.empty() && s.front() == '-') s.erase(0, 1);
    return StrictInt(s, dummy);
}

// Writes the bound without trailing zeros. std::to_string gives six decimals, so 1.0 becomes
// "1.000000", then "1.", then "1", and 0.5 becomes "0.5". The decimal point stops the zero
// stripping, which keeps 10 from turning into 1.
std::string FormatBound(float bound) {
    std::string text = std::to_string(bound);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// Strings get quotation marks so that a message tells the text "5" from the number 5; an absent or
// null member reads as "nothing".
std::string Quote(const engine::JsonValue& v) {
    if (v.IsNull()) return "nothing";
    return v.IsString() ? "\"" + v.AsString() + "\"" : v.Dump();
}

/// A vector text held strictly: exactly three finite decimal numbers joined by ":", each
/// within +-`bound`. Anything else ("a:b:c", "nan:0:0", "1e300:0:0") is nullopt.
std::optional<engine::Vec3> StrictVector(std::string_view text, float bound) {
    engine::Vec3 v{0, 0, 0};
    for (int part = 0; part < 3; ++part) {
        const std::size_t colon = text.find(':');
        // A colon must follow the first two parts and must not follow the third. "1:2" therefore
        // fails at its second part and "1:2:3:4" at its third.
        if ((colon == std::string_view::npos) != (part == 2)) return std::nullopt;
        const std::string_view piece = text.substr(0, colon);
        double real = 0;
        // The fixed format takes no exponent: in "1e300" parsing stops at the "e", and the end
        // test below refuses the leftover characters. Leading spaces are refused too, since
        // from_chars does not skip them.
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), real,
                                               std::chars_format::fixed);
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
        const std::optional<float> f = engine::CheckedNumber<float>(real);
        // The comparison is written in negated form so that NaN, for which every ordered
        // comparison is false, is refused as well.
        if (!f || !(std::abs(*f) <= bound)) return std::nullopt;
        v[part] = *f;
        // Drops the piece together with its colon; after the third part nothing is left.
        text.remove_prefix(colon == std::string_view::npos ? text.size() : colon + 1);
    }
    return v;
}

}  // namespace

// Works from the tables towards the cross-checks, and the order matters. "PosiKnife" fills
// knownAngles and "KnifeAngle" fills layoutCounts and layoutAngles, which the later blocks compare
// against. referencedAngles grows through the layouts, the bosses and the apple list, so the check
// for missing positions can come only after those three.
std::vector<DataProblem> Func::CheckLimits(const DataLimitsContext& context) const {
    // Starts from a copy of the load problems, so the caller gets both kinds in one list and
    // loadProblems_ itself stays unchanged.
    std::vector<DataProblem> problems = loadProblems_;
    Checker c{problems};
    std::set<int> knownAngles;
    std::set<int> layoutAngles;
    std::set<int> referencedAngles;

    // "PosiKnife"
    for (std::size_t i = 0; i < AngleKnifeNode.size(); ++i) {
        const engine::JsonValue r = AngleKnifeNode[i];
        // Rows are counted from 1 because 0 stands for the table as a whole.
        const int row = int(i) + 1;
        // The strict test comes first because ReadInt turns unreadable values into 0. Without it a
        // broken record would count as a position for angle 0 and hide that angle's absence.
        if (!IsIntegerField(r, "Angle")) c.Add("PosiKnife", row, "Angle", "expected an integer, got " + Quote(r["Angle"]));
        else knownAngles.insert(ReadInt(r, "Angle"));
        if (!r["Posi"].IsString() || !StrictVector(r["Posi"].AsString(), context.maxPosition))
            c.Add("PosiKnife", row, "Posi", "expected three finite numbers from -" + FormatBound(context.maxPosition) +
                  " to " + FormatBound(context.maxPosition) + " joined by \":\", got " + Quote(r["Posi"]));
    }

    // "KnifeAngle"
    std::set<int> layoutCounts;
    for (std::size_t i = 0; i < KnifeAngle.size(); ++i) {
        const engine::JsonValue r = KnifeAngle[i];
        const int row = int(i) + 1;
        if (!IsIntegerField(r, "NumKnife")) {
            c.Add("KnifeAngle", row, "NumKnife", "expected an integer, got " + Quote(r["NumKnife"]));
            // A record without a usable count or list adds nothing to layoutCounts or
            // layoutAngles, so it cannot satisfy the later checks.
            continue;
        }
        const int n = ReadInt(r, "NumKnife");
        const auto angles = StrictList(r["AngleKnife"].AsString());
        // StrictList accepts empty text as an empty list, so emptiness has to be refused
        // separately here.
        if (!r["AngleKnife"].IsString() || !angles || angles->empty()) {
            c.Add("KnifeAngle", row, "AngleKnife", "expected angles joined by \"-\", got " + Quote(r["AngleKnife"]));
            continue;
        }
        // A wrong count is reported, yet the record is still registered below. With "NumKnife" 3
        // and "30-60" the message says 2 angles for 3, and no second message claims that a layout
        // for 3 is absent.
        if (int(angles->size()) != n)
            c.Add("KnifeAngle", row, "AngleKnife", "holds " + std::to_string(angles->size()) +
                  " angles for \"NumKnife\" " + std::to_string(n));
        // A set drops repeats, so "30-30-60" shrinks from three entries to two and is reported.
        if (std::set<int>(angles->begin(), angles->end()).size() != angles->size())
            c.Add("KnifeAngle", row, "AngleKnife", "repeats an angle");
        layoutCounts.insert(n);
        for (int a : *angles) { layoutAngles.insert(a); referencedAngles.insert(a); }
    }

    // "DataCircle": the rows the selection asks for.
    auto range = [](const engine::JsonValue& v) -> std::optional<std::pair<int, int>> {
        if (!v.IsString()) return std::nullopt;
        const auto list = StrictList(v.AsString());
        // Both ends are required and may be equal: "5-5" passes, while "7" and "9-7" are refused.
        if (!list || list->size() != 2 || (*list)[0] > (*list)[1]) return std::nullopt;
        return std::pair{(*list)[0], (*list)[1]};
    };
    // Layouts for 2, 3 and 4 knives are demanded whatever the table holds; the ranges below add
    // their own counts.
    std::set<int> drawableCounts{2, 3, 4};
    // Turns 5 and 10 are not looked up, so the table needs no rows for them and any such row goes
    // unchecked.
    for (int turn : {1, 2, 3, 4, 6, 7, 8, 9}) {
        int row = 0;
        // The row == 0 condition ends the scan at the first match, the same record that
        // NodeCircleData is declared to return.
        for (std::size_t i = 0; i < CircleNormalData.size() && row == 0; ++i)
            if (ReadInt(CircleNormalData[i], "Turn") == turn) row = int(i) + 1;
        if (row == 0) {
            // A null table is recorded by Load as one problem; repeating it here for each turn
            // would only bury that message.
            if (!CircleNormalData.IsNull())
                c.Add("DataCircle", 0, "Turn", "no data row for \"Turn\" " + std::to_string(turn));
            continue;
        }
        const engine::JsonValue r = CircleNormalData[std::size_t(row - 1)];
        const int type = ReadInt(r, "Type");
        if (!IsIntegerField(r, "Type") || type < 1 || type > context.normalPatterns)
            c.Add("DataCircle", row, "Type", "expected 1 to " + std::to_string(context.normalPatterns) +
                  " (a normal rotation pattern), got " + Quote(r["Type"]));
        // The upper end of a health range is tested as it stands: with 8 cells, "6-9" is reported
        // because of the 9. The knife range below is treated differently.
        if (const auto h = range(r["Heath"]); !h || h->first < 1)
            c.Add("DataCircle", row, "Heath", "expected a range text a-b with 1 <= a <= b, got " + Quote(r["Heath"]));
        else if (h->second > context.knifeBarCells)
            c.Add("DataCircle", row, "Heath", "health " + std::to_string(h->second) + " exceeds the " +
                  std::to_string(context.knifeBarCells) + " cells of the knife bar");
        // A knife range excludes its upper end unless both ends are equal: "2-5" asks for layouts
        // of 2, 3 and 4 knives, and "3-3" for 3. That is why the limit is compared with the upper
        // end minus one.
        if (const auto n = range(r["NumKnife"]); !n)
            c.Add("DataCircle", row, "NumKnife", "expected a range text a-b with a <= b, got " + Quote(r["NumKnife"]));
        else if (n->first == n->second) drawableCounts.insert(n->first);
        else if (n->second - 1 > context.maxPreplacedKnives)
            // Checked before expanding: a range of a billion counts must not become a billion entries.
            c.Add("DataCircle", row, "NumKnife", "range " + Quote(r["NumKnife"]) + " reaches " +
                  std::to_string(n->second - 1) + " pre-placed knives; at most " +
                  std::to_string(context.maxPreplacedKnives) + " fit a wheel");
        else for (int k = n->first; k < n->second; ++k) drawableCounts.insert(k);
    }
    // A count of 0 needs no layout, so a range such as "0-3" demands only 1 and 2.
    for (int n : drawableCounts)
        if (n != 0 && !layoutCounts.contains(n) && !KnifeAngle.IsNull())
            c.Add("KnifeAngle", 0, "NumKnife", "no layout for " + std::to_string(n) + " knives, which a wheel can draw");

    // "BossCircle"
    for (int boss = 1; boss <= 10; ++boss) {
        int row = 0;
        for (std::size_t i = 0; i < CircleBossData.size() && row == 0; ++i)
            if (ReadInt(CircleBossData[i], "Boss") == boss) row = int(i) + 1;
        if (row == 0) {
            if (!CircleBossData.IsNull()) c.Add("BossCircle", 0, "Boss", "no record for \"Boss\" " + std::to_string(boss));
            continue;
        }
        const engine::JsonValue r = CircleBossData[std::size_t(row - 1)];
        const int type = ReadInt(r, "Type");
        if (!IsIntegerField(r, "Type") || type < 1 || type > context.bossPatterns)
            c.Add("BossCircle", row, "Type", "expected 1 to " + std::to_string(context.bossPatterns) +
                  " (a boss rotation pattern), got " + Quote(r["Type"]));
        // A boss has one health value, not a range; an unreadable one reads as 0 and is caught by
        // the lower bound.
        const int health = ReadInt(r, "Heath");
        if (!IsIntegerField(r, "Heath") || health < 1)
            c.Add("BossCircle", row, "Heath", "expected a health of at least 1, got " + Quote(r["Heath"]));
        else if (health > context.knifeBarCells)
            c.Add("BossCircle", row, "Heath", "health " + std::to_string(health) + " exceeds the " +
                  std::to_string(context.knifeBarCells) + " cells of the knife bar");
        // One set serves both fields of a boss, so an apple on a knife's angle is found too:
        // knives "0-90" with apples "90" reports 90 under "AngleApple".
        std::set<int> used;
        for (const char* field : {"AngleKnife", "AngleApple"}) {
            const engine::JsonValue v = r[field];
            // An absent list is allowed and counts as empty, whereas a value that is present but
            // is not text becomes nullopt and is reported.
            const auto list = v.IsNull() ? std::optional<std::vector<int>>(std::vector<int>{})
                                         : (v.IsString() ? StrictList(v.AsString()) : std::nullopt);
            if (!list) {
                c.Add("BossCircle", row, field, "expected angles joined by \"-\", got " + Quote(v));
                continue;
            }
            for (int a : *list) {
                referencedAngles.insert(a);
                if (!used.insert(a).second)
                    c.Add("BossCircle", row, field, "angle " + std::to_string(a) + " is taken twice on this wheel");
            }
        }
    }

    // Scene lists.
    if (context.normalPatterns < 4)
        c.Add("scene", 0, "normalPatterns", "at least 4 normal rotation patterns are needed, found " +
              std::to_string(context.normalPatterns));
    // Each look from 1 to 20 needs exactly one template. For a boss in Normal mode,
    // InstantiateCircle spawns every template with the chosen look, so a duplicate would put a
    // second wheel in the scene that never joins the column.
    for (int look = 1; look <= 20; ++look) {
        const auto n = std::count(context.wheelTemplateIds.begin(), context.wheelTemplateIds.end(), look);
        if (n != 1)
            c.Add("scene", 0, "bossLooks", "boss look " + std::to_string(look) + " is carried by " +
                  std::to_string(n) + " wheel templates, not exactly one");
    }
    int freeAppleAngles = 0;
    // Going through a set counts a repeated angle once. Apple angles 10, 20, 30, 30 against
    // layouts that use 20 leave two free angles, which is one too few.
    for (int a : std::set<int>(context.appleAngles.begin(), context.appleAngles.end())) {
        referencedAngles.insert(a);
        if (!layoutAngles.contains(a)) ++freeAppleAngles;
    }
    if (freeAppleAngles < 3)
        c.Add("scene", 0, "appleAngles", "only " + std::to_string(freeAppleAngles) +
              " apple angles are free of every knife layout; at least 3 are needed");
    if (context.knifeBarCells < 7)
        c.Add("scene", 0, "knifeBarCells", "the knife bar needs at least 7 cells for Challenges wheels");
    // Runs once the referenced angles are complete. As they form a set, an angle used by several
    // wheels is reported a single time; a null table is skipped to avoid one message per angle.
    if (!AngleKnifeNode.IsNull())
        for (int a : referencedAngles)
            if (!knownAngles.contains(a))
                c.Add("PosiKnife", 0, "Angle", "no position for angle " + std::to_string(a) + ", which the data uses");

    // "WeaponShop"
    if (!WeaponShop.IsNull()) {
        bool anyVip = false;
        for (int id = 1; id <= context.shopKnives; ++id) {
            int row = 0;
            for (std::size_t i = 0; i < WeaponShop.size() && row == 0; ++i)
                if (ReadInt(WeaponShop[i], "ID") == id) row = int(i) + 1;
            if (row == 0) {
                c.Add("WeaponShop", 0, "ID", "no knife with \"ID\" " + std::to_string(id));
                continue;
            }
            const engine::JsonValue r = WeaponShop[std::size_t(row - 1)];
            if (r["NameSprite"].AsString().empty())
                c.Add("WeaponShop", row, "NameSprite", "expected a sprite name, got " + Quote(r["NameSprite"]));
            // Only the JSON number 1 counts, not the text "1", and only on the first record of an
            // ID within 1 to shopKnives. A VIP mark on any other record does not satisfy the
            // check.
            if (r["Vip"].IsNumber() && r["Vip"].AsDouble() == 1.0) anyVip = true;
        }
        if (!anyVip) c.Add("WeaponShop", 0, "Vip", "no knife is marked as VIP (the number 1)");
    }

    // "Pack"
    if (!PackShop.IsNull())
        for (int id : context.packIds) {
            int row = 0;
            // This scan has no early stop, unlike the others, so a later record with the same ID
            // replaces an earlier one, as AllKnifePackShop is declared to do.
            for (std::size_t i = 0; i < PackShop.size(); ++i)
                if (ReadInt(PackShop[i], "ID") == id) row = int(i) + 1;   // the last one is used
            if (row == 0) {
                c.Add("Pack", 0, "ID", "no pack with \"ID\" " + std::to_string(id));
                continue;
            }
            const engine::JsonValue v = PackShop[std::size_t(row - 1)]["Knife"];
            const auto list = v.IsString() ? StrictList(v.AsString()) : std::nullopt;
            // An empty text parses as a valid empty list, but a pack without weapons is refused.
            if (!list || list->empty()) {
                c.Add("Pack", row, "Knife", "expected weapon numbers joined by \"-\", got " + Quote(v));
                continue;
            }
            for (int k : *list)
                if (k < 1 || k > context.shopKnives)
                    c.Add("Pack", row, "Knife", "weapon " + std::to_string(k) + " is not in the shop");
        }
    return problems;
}

}  // namespace gameplay
