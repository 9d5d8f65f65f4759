/*
 * Checks how ChooseWheel turns mode, stage, turn and the data tables into one wheel: its data row,
 * health, knives, apples, look, pattern and duration. Input assembles the request from the scene
 * data, and a seeded Random makes each test repeatable. The choices are random, so most tests draw
 * hundreds of wheels, gather the results in sets and compare these with the exact allowed values;
 * a missing value fails as well as an extra one.
 */
#include <algorithm>
#include <map>
#include <set>

#include "DataFixture.h"
#include "engine/core/Random.h"
#include "gameplay/WheelSelection.h"

namespace gameplay::testing {

class WheelSelection : public DataFixture {
protected:
    // The durations are copied in pattern order, so a patternIndex in the result can be used
    // directly on the scene data's pattern lists.
    WheelSelectionInput Input(Mode mode, int stage, int turn) const {
        WheelSelectionInput in;
        in.mode = mode;
        in.stage = stage;
        in.turn = turn;
        for (const auto& p : sceneData_.normalPatterns) in.normalDurations.push_back(p.duration);
        for (const auto& p : sceneData_.bossPatterns) in.bossDurations.push_back(p.duration);
        in.appleAngles = sceneData_.appleAngles;
        in.templateIds = LookIds();
        return in;
    }
};

TEST_F(WheelSelection, DataRowsDrawnPerStage) {
    Func& func = MakeFunc();
    engine::Random random(11);
    struct Case { int stage, turn; std::set<int> rows; };
    // In stage 1 the turn picks the row, up to turn 6 for the last wheel of the opening column.
    // Stages 2, 3 and 4 give rows 7, 8 and 9, and the stage 5 and 37 cases draw from the same six
    // rows. With equal chances, 400 draws miss one of six about (5/6)^400 of the time, which is
    // practically never.
    const Case cases[] = {{1, 1, {1}}, {1, 2, {2}}, {1, 3, {3}}, {1, 4, {4}}, {1, 6, {6}},
                          {2, 1, {7}}, {3, 4, {8}}, {4, 2, {9}}, {5, 1, {3, 4, 6, 7, 8, 9}},
                          {37, 3, {3, 4, 6, 7, 8, 9}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i)
            seen.insert(Func::ReadInt(ChooseWheel(Input(Mode::Normal, c.stage, c.turn), func, random).node, "Turn"));
        EXPECT_EQ(seen, c.rows) << "stage " << c.stage << " turn " << c.turn;
    }
}

TEST_F(WheelSelection, HealthAndKnifeCountsFollowTheRanges) {
    // Heath includes both ends, while NumKnife leaves out its upper end unless the two are equal.
    // Each row that stage 8 can draw has Heath "1-1", so its health is 1 whichever row comes up.
    // Challenges ignore that text: level 30 turn 4 still gives 5 to 7.
    WriteTable("DataCircle", R"([
        {"Turn":1,"Type":1,"Heath":"5-7","NumKnife":"2-2"},{"Turn":2,"Type":1,"Heath":"5-5","NumKnife":"2-4"},
        {"Turn":3,"Type":1,"Heath":"1-1","NumKnife":"0-1"},{"Turn":4,"Type":1,"Heath":"1-1","NumKnife":"3-4"},
        {"Turn":6,"Type":1,"Heath":"1-1","NumKnife":"0-1"},{"Turn":7,"Type":1,"Heath":"1-1","NumKnife":"0-1"},
        {"Turn":8,"Type":1,"Heath":"1-1","NumKnife":"0-1"},{"Turn":9,"Type":1,"Heath":"1-1","NumKnife":"0-1"}])");
    // Made after the table is written, so that the ranges above are the ones it reads.
    Func& func = MakeFunc();
    EXPECT_TRUE(Check(func).empty());
    engine::Random random(5);
    struct Case { Mode mode; int stage, turn; std::set<int> health, knives; };
    const Case cases[] = {
        {Mode::Normal, 1, 1, {5, 6, 7}, {2}},        // "5-7" health, "2-2" gives 2
        {Mode::Normal, 1, 2, {5}, {2, 3}},           // "2-4" gives 2 or 3, never 4
        {Mode::Normal, 1, 3, {1}, {0}},              // "0-1" gives none
        {Mode::Normal, 8, 1, {1}, {2, 3, 4}},        // from stage 5 on: 2 to 4, the text unread
        {Mode::Challenges, 1, 1, {5, 6, 7}, {2, 3, 4}},
        {Mode::Challenges, 30, 4, {5, 6, 7}, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::set<int> health, knives;
        for (int i = 0; i < 300; ++i) {
            const WheelChoice w = ChooseWheel(Input(c.mode, c.stage, c.turn), func, random);
            health.insert(w.health);
            knives.insert(int(w.knifeAngles.size()));
        }
        EXPECT_EQ(health, c.health) << "stage " << c.stage << " turn " << c.turn;
        EXPECT_EQ(knives, c.knives) << "stage " << c.stage << " turn " << c.turn;
    }
}

TEST(WheelSelectionDurations, DurationTable) {
    struct Case { int S; float D, expected; };
    // Stages 4 and 9 add 3. Stages 21, 31 and 41 take off 0.5, 1 and 1.5, while 10, 20, 30 and 40
    // leave D alone; 200 is still cut by 1.5. A D of 5 is not cut at 29 or 45, but 5 is no floor
    // for the result: 5.5 at stage 39 becomes 4.5.
    const Case cases[] = {{1, 5, 5},     {3, 8, 8},     {4, 5, 8},      {9, 8, 11},   {10, 8, 8},
                          {20, 8, 8},    {21, 8, 7.5f}, {29, 5, 5},     {30, 8, 8},   {31, 8, 7},
                          {39, 5.5f, 4.5f}, {40, 8, 8}, {41, 8, 6.5f},  {45, 5, 5},   {45, 8, 6.5f},
                          {200, 6, 4.5f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(AdjustedDuration(c.S, c.D), c.expected) << "S " << c.S << " D " << c.D;
}

TEST_F(WheelSelection, BossWheels) {
    Func& func = MakeFunc();
    engine::Random random(21);
    std::set<int> records, looks;
    for (int i = 0; i < 500; ++i) {
        // The boss of the opening column: a record drawn from 1 to 10 with its own boss pattern.
        const WheelChoice w = ChooseWheel(Input(Mode::Normal, 1, 5), func, random);
        ASSERT_TRUE(w.boss);
        const int record = Func::ReadInt(w.node, "Boss");
        records.insert(record);
        looks.insert(w.templateIndex);
        EXPECT_TRUE(w.bossPattern);
        // Type counts from 1 and the pattern list from 0.
        EXPECT_EQ(w.patternIndex, Func::ReadInt(w.node, "Type") - 1);
        EXPECT_EQ(w.health, Func::ReadInt(w.node, "Heath"));
        EXPECT_EQ(w.knifeAngles, Func::ConvertStringToInt(w.node["AngleKnife"].AsString()));
        EXPECT_FLOAT_EQ(w.duration, sceneData_.bossPatterns[std::size_t(w.patternIndex)].duration);
        // The boss created at S = 5 is always record 1 on the first normal pattern.
        const WheelChoice ten = ChooseWheel(Input(Mode::Normal, 5, 5), func, random);
        EXPECT_EQ(Func::ReadInt(ten.node, "Boss"), 1);
        EXPECT_FALSE(ten.bossPattern);
        EXPECT_EQ(ten.patternIndex, 0);
        // The added 3 is the same stage adjustment as in the duration table, here for S = 5 on a
        // normal pattern.
        EXPECT_FLOAT_EQ(ten.duration, sceneData_.normalPatterns[0].duration + 3);
        EXPECT_EQ(ten.templatesSpawned, 1);
    }
    EXPECT_EQ(records.size(), 10u);
    // Together with the lowest index of 1 below, twenty different looks cover indexes 1 to 20.
    // With equal chances, 500 draws miss a given look about (19/20)^500 of the time, under one in
    // a billion.
    EXPECT_EQ(looks.size(), 20u);
    EXPECT_EQ(*looks.begin(), 1);   // boss wheels never use the ordinary template
}

TEST_F(WheelSelection, ChallengesPatternsAndDurations) {
    Func& func = MakeFunc();
    engine::Random random(8);
    std::set<int> early, late, templates;
    for (int i = 0; i < 600; ++i) {
        const WheelChoice a = ChooseWheel(Input(Mode::Challenges, 1, 2), func, random);
        early.insert(a.patternIndex);
        // Challenges add a flat 2 to the pattern's own duration, at level 1 as at level 50 and for
        // bosses too, in place of the stage adjustment of normal mode.
        EXPECT_FLOAT_EQ(a.duration, sceneData_.normalPatterns[std::size_t(a.patternIndex)].duration + 2);
        const WheelChoice b = ChooseWheel(Input(Mode::Challenges, 50, 4), func, random);
        late.insert(b.patternIndex);
        templates.insert(b.templateIndex);
        const WheelChoice boss = ChooseWheel(Input(Mode::Challenges, 50, 5), func, random);
        EXPECT_TRUE(boss.bossPattern);
        EXPECT_EQ(boss.health, Func::ReadInt(boss.node, "Heath"));
        EXPECT_FLOAT_EQ(boss.duration, sceneData_.bossPatterns[std::size_t(boss.patternIndex)].duration + 2);
    }
    // Level 1 turn 2 stays within the first four patterns; by level 50 turn 4 the whole list is
    // open.
    EXPECT_EQ(early, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(late.size(), sceneData_.normalPatterns.size());
    EXPECT_EQ(templates.size(), 21u);   // the whole template list, boss looks included
}

TEST_F(WheelSelection, ApplesNeverShareAnAngle) {
    Func& func = MakeFunc();
    engine::Random random(99);
    std::map<std::size_t, int> counts;
    int withApples = 0, wheels = 0;
    // At 4000 wheels a share of 22.5 % has a standard deviation of about 0.007, so the 0.03
    // allowed below is more than four of them. Stages run from 6 to 45 and turns from 1 to 4, so
    // no boss is drawn. Even i means normal mode, which therefore sees turns 1 and 3, and
    // challenges see 2 and 4.
    for (int i = 0; i < 4000; ++i) {
        const WheelChoice w = ChooseWheel(Input(i % 2 ? Mode::Challenges : Mode::Normal, 6 + i % 40, 1 + i % 4), func, random);
        ++wheels;
        // Starts with the knife angles, so an apple on a knife fails just like two apples on one
        // angle: insert reports false for a value already present.
        std::set<int> taken(w.knifeAngles.begin(), w.knifeAngles.end());
        for (int a : w.appleAngles) ASSERT_TRUE(taken.insert(a).second) << "apple on a taken angle " << a;
        ++counts[w.appleAngles.size()];
        withApples += !w.appleAngles.empty();
    }
    // The map is ordered by key, so its last entry holds the largest number of apples seen on one
    // wheel.
    EXPECT_LE(counts.rbegin()->first, 3u);
    // 30 % draw a count, of which three quarters are 1 to 3: about 22.5 % carry apples.
    EXPECT_NEAR(double(withApples) / wheels, 0.225, 0.03);
    EXPECT_GT(counts[3], 0);
}

}  // namespace gameplay::testing
