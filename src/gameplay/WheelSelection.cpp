/*
 * Chooses the next wheel: its template, rotation pattern, health, knives, apples and turn
 * duration. ChooseWheel branches on the mode and on whether the turn is a boss turn, reads a data
 * record where that case uses one, and fills the rest from random draws. Knife angles are settled
 * before apples, because RandomApples avoids them. The duration is worked out last, from the
 * pattern finally chosen.
 */
#include "gameplay/WheelSelection.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "gameplay/Func.h"

namespace gameplay {

namespace {

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

/// Range text "a-b"; a missing or broken text reads as (1, 1), which the start-up check reports.
std::pair<int, int> RangeText(const engine::JsonValue& value) {
    const std::vector<int> parts = Func::ConvertStringToInt(value.AsString());
    if (parts.size() != 2) return {1, 1};
    return {parts[0], parts[1]};
}

/// Index `type` - 1 clamped into a list of `count`; bad data is logged, never indexed past.
int PatternIndex(int type, int count, const char* list) {
    // An empty list gives index 0, which patternDuration then answers with its default.
    if (count <= 0) return 0;
    if (type < 1 || type > count) {
        engine::Log::Error(std::string("Game data: \"Type\" ") + std::to_string(type) + " is outside the " + list +
                           " rotation patterns");
        // In a list of 10, type 0 becomes index 0 and type 12 becomes index 9.
        return std::clamp(type - 1, 0, count - 1);
    }
    return type - 1;
}

}  // namespace

// The cuts apply only to durations above 5, tested before subtracting, so the result may fall
// below 5: at stage 41, 5.2 becomes 3.7 while 5 stays 5. Stages 4 to 9 are lengthened whatever the
// duration.
float AdjustedDuration(int S, float D) {
    if (S >= 4 && S <= 9) return D + 3;
    if (S >= 21 && S <= 29) return D > 5 ? D - 0.5f : D;
    if (S >= 31 && S <= 39) return D > 5 ? D - 1.0f : D;
    if (S >= 41) return D > 5 ? D - 1.5f : D;
    return D;   // 1 to 3, 10 to 20, 30, 40
}

std::vector<int> RandomApples(const std::vector<int>& appleAngles, const std::vector<int>& knifeAngles,
                              engine::Random& random) {
    std::vector<int> apples;
    // About seven wheels in ten stop here without apples; a count of 0 below gives none either. An
    // empty list returns before any draw is made.
    if (appleAngles.empty() || random.Range(0.0f, 100.0f) >= 30.0f) return apples;
    const int count = random.Range(0, 3);
    // The data guarantees three free angles; the bound only keeps bad data from hanging a frame.
    for (int draws = 0; draws < 10000; ++draws) {
        const int angle = appleAngles[std::size_t(random.Range(0, int(appleAngles.size()) - 1))];
        // An angle already held by a knife or an apple is rejected and the loop draws again, so no
        // two objects share an angle.
        if (!Contains(knifeAngles, angle) && !Contains(apples, angle) && count != 0) apples.push_back(angle);
        if (count == 0 || int(apples.size()) == count) return apples;
    }
    engine::Log::Warn("Wheel selection: the apple angle list cannot supply " + std::to_string(count) + " apples");
    return apples;
}

WheelChoice ChooseWheel(const WheelSelectionInput& in, const Func& func, engine::Random& random) {
    WheelChoice c;
    const int S = in.stage;
    const int normalCount = int(in.normalDurations.size());
    const int bossCount = int(in.bossDurations.size());
    c.boss = in.turn % 5 == 0;
    auto patternDuration = [&] {
        // The list is picked when the lambda is called, so bossPattern and patternIndex must be
        // final by then; an index past the list gives 5.
        const auto& list = c.bossPattern ? in.bossDurations : in.normalDurations;
        return c.patternIndex < int(list.size()) ? list[std::size_t(c.patternIndex)] : 5.0f;
    };
    auto bossRecord = [&](int number) {
        c.node = func.NodeBossCircleData(number);
        c.bossPattern = true;
        c.patternIndex = PatternIndex(Func::ReadInt(c.node, "Type"), bossCount, "boss");
        c.health = Func::ReadInt(c.node, "Heath");
        c.knifeAngles = Func::ConvertStringToInt(c.node["AngleKnife"].AsString());
        c.appleAngles = Func::ConvertStringToInt(c.node["AngleApple"].AsString());
    };

    if (in.mode == Mode::Normal) {
        if (!c.boss) {
            int r = in.turn;
            // Stage 1 uses the turn as record number, and stages 2, 3 and 4 use records 7, 8 and
            // 9. Later stages draw from 3 to 9, repeating while the draw is 5.
            if (S >= 2 && S <= 4) r = S + 5;
            else if (S > 4) do r = random.Range(3, 9); while (r == 5);
            c.node = func.NodeCircleData(r);
            c.patternIndex = PatternIndex(Func::ReadInt(c.node, "Type"), normalCount, "normal");
            const auto [ha, hb] = RangeText(c.node["Heath"]);
            c.health = random.Range(ha, hb);
            int n = 0;
            if (S <= 4) {
                const auto [na, nb] = RangeText(c.node["NumKnife"]);
                // The upper bound is left out here, unlike for health: 2 and 4 give 2 or 3 knives.
                // Equal bounds are taken directly, since the reduced range would be inverted.
                n = na == nb ? na : random.Range(na, nb - 1);
            } else {
                n = random.Range(2, 4);
            }
            if (n != 0) c.knifeAngles = func.AllAngleKnife(n, random);
            c.appleAngles = RandomApples(in.appleAngles, c.knifeAngles, random);
            c.templateIndex = 0;
        } else {
            const int look = random.Range(1, 20);
            // Drawn even at stage 5, where record 1 is used instead, so each boss wheel in this
            // mode takes the same number of draws here.
            const int d = random.Range(1, 10);
            bossRecord(S == 5 ? 1 : d);
            // The first boss keeps the health and angles of its record but turns with the first
            // normal pattern.
            if (S == 5) { c.bossPattern = false; c.patternIndex = 0; }
            c.templatesSpawned = 0;
            for (std::size_t i = 0; i < in.templateIds.size(); ++i)
                if (in.templateIds[i] == look) { c.templateIndex = int(i); ++c.templatesSpawned; }
            if (c.templatesSpawned == 0) {
                engine::Log::Error("Wheel selection: no wheel template carries boss look " + std::to_string(look));
                c.templateIndex = 0;
                c.templatesSpawned = 1;
            }
        }
        c.duration = AdjustedDuration(S, patternDuration());
    } else {
        // Stands for ordinary turns; on a boss turn bossRecord replaces it with the record's
        // health.
        c.health = random.Range(5, 7);
        if (!c.boss) {
            // The first three turns draw from the first four patterns at most, later ones from the
            // whole list.
            c.patternIndex = in.turn <= 3 ? random.Range(0, std::min(3, normalCount - 1))
                                          : random.Range(0, normalCount - 1);
            const int n = random.Range(2, 4);
            c.knifeAngles = func.AllAngleKnife(n, random);
            c.appleAngles = RandomApples(in.appleAngles, c.knifeAngles, random);
        } else {
            bossRecord(random.Range(1, 10));
        }
        c.templateIndex = random.Range(0, std::max(0, int(in.templateIds.size()) - 1));
        // This mode adds a flat 2 and does not use the stage table of AdjustedDuration.
        c.duration = patternDuration() + 2;
    }
    // Whatever the data says, a wheel needs at least one knife.
    if (c.health < 1) c.health = 1;
    return c;
}

}  // namespace gameplay
