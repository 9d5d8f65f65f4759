// The menu's rules without a scene: gift timer, daily bonus, best values, back key, buy-coins
// tint, settings toggles and the frame-time overlay.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "menus/DailyBonusRules.h"
#include "menus/GiftTimer.h"
#include "menus/MenuRules.h"

namespace menus {
namespace {

TEST(GiftTimer, CountsToReadyAndCollectsOnlyWhenReady) {
    GiftTimer fresh(0);
    EXPECT_TRUE(fresh.ready());
    engine::Random random(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        GiftTimer g(0);
        const auto coins = g.Collect(random);
        ASSERT_TRUE(coins);
        ASSERT_GE(*coins, 100);
        ASSERT_LE(*coins, 199);
        seen.insert(*coins);
        EXPECT_EQ(g.secondsLeft(), 300);
        // A second collect while counting pays nothing and leaves the time alone.
        EXPECT_FALSE(g.Collect(random));
        EXPECT_EQ(g.secondsLeft(), 300);
    }
    EXPECT_EQ(seen.size(), 100u);   // every amount of the closed range comes up

    GiftTimer g(2.5f);   // a stored fraction counts down in whole seconds and ends below 0
    EXPECT_EQ(g.TickSecond(), 1.5f);
    EXPECT_EQ(g.TickSecond(), 0.5f);
    EXPECT_FALSE(g.ready());
    EXPECT_EQ(g.TickSecond(), -0.5f);
    EXPECT_TRUE(g.ready());
    EXPECT_EQ(g.TickSecond(), -0.5f);
}

TEST(GiftTimer, TimeText) {
    const std::pair<float, const char*> cases[] = {
        {300, "05:00"}, {299, "04:59"}, {59.7f, "00:59"}, {61, "01:01"}, {0, "00:00"}, {-0.5f, "00:00"}, {6000, "100:00"},
    };
    for (auto [t, text] : cases) EXPECT_EQ(GiftTimer::TimeText(t), text) << t;
}

TEST(DailyBonus, OpensOnFiveDifferentDaysAtMost) {
    struct Case {
        int count, dayLast, today;
        bool open;
        int countAfter;
        float fill;
    };
    const Case cases[] = {
        {-1, 0, 15, true, 0, 0.15f},     // first launch
        {0, 15, 15, false, 0, 0},        // same day: stays closed
        {0, 15, 16, true, 1, 0.3f},
        {1, 16, 17, true, 2, 0.5f},
        {2, 17, 3, true, 3, 0.7f},       // a new month, another day number
        {3, 3, 4, true, 4, 1.0f},        // fifth opening: full
        {4, 4, 5, false, 4, 0},          // never a sixth
        {1, 15, 15, false, 1, 0},        // the same day number a month later: closed
    };
    for (const Case& c : cases) {
        const DailyOpening d = DecideDailyOpening(c.count, c.dayLast, c.today);
        EXPECT_EQ(d.open, c.open) << c.count << " " << c.dayLast << " " << c.today;
        EXPECT_EQ(d.countDaily, c.countAfter);
        EXPECT_EQ(d.dayLast, c.open ? c.today : c.dayLast);
        if (c.open) {
            EXPECT_FLOAT_EQ(d.fill, c.fill);
        }
    }
}

TEST(DailyBonus, CellsBecomeClaimableOnceAndStayClaimable) {
    const std::vector<int> fresh{99};
    // Second opening (CountDaily 1): cells 0 and 1 reached, cell 3 locked.
    EXPECT_TRUE(DailyCell(0, 1, fresh).claimable);
    EXPECT_TRUE(DailyCell(1, 1, fresh).claimable);
    EXPECT_FALSE(DailyCell(3, 1, fresh).reached);
    EXPECT_FALSE(DailyCell(3, 1, fresh).claimable);
    // Cell 0 claimed at the first opening; cell 1 missed on its day stays claimable later.
    const std::vector<int> claimed = ClaimDailyCell(fresh, 0);
    EXPECT_EQ(claimed, (std::vector<int>{99, 0}));
    const DailyCellState c0 = DailyCell(0, 3, claimed);
    EXPECT_TRUE(c0.reached);
    EXPECT_FALSE(c0.claimable);
    EXPECT_TRUE(DailyCell(1, 3, claimed).claimable);
}

TEST(BestValues, ChangeOnlyWhenStrictlyBeaten) {
    const BestValues before{5, 40, 30, 3};
    struct Case {
        gameplay::Mode mode;
        int stage, score;
        BestValues after;
        const char* term;
        int shown;
    };
    using gameplay::Mode;
    const Case cases[] = {
        {Mode::Normal, 5, 40, {5, 40, 30, 3}, "Stage", 5},     // equal: unchanged
        {Mode::Normal, 6, 39, {6, 40, 30, 3}, "Stage", 6},
        {Mode::Normal, 2, 41, {5, 41, 30, 3}, "Stage", 2},
        {Mode::Challenges, 9, 30, {5, 40, 30, 3}, "Level", 3},  // the level, not the stage passed in
        {Mode::Challenges, 9, 31, {5, 40, 31, 3}, "Level", 3},
    };
    for (const Case& c : cases) {
        const RunEndRecord r = RecordRunEnd(c.mode, c.stage, c.score, before);
        EXPECT_EQ(r.bests.stageBest, c.after.stageBest) << c.stage << " " << c.score;
        EXPECT_EQ(r.bests.scoreBest, c.after.scoreBest);
        EXPECT_EQ(r.bests.scoreBestChallenges, c.after.scoreBestChallenges);
        EXPECT_EQ(r.stageTerm, c.term);
        EXPECT_EQ(r.stageShown, c.shown);
    }
}

TEST(ScreenFlow, BackKeyAndInterstitialRules) {
    EXPECT_TRUE(BackKeyOpensExit("xiaomi", true));
    EXPECT_TRUE(BackKeyOpensExit("xiaomi", false));
    EXPECT_TRUE(BackKeyOpensExit("oppo", false));
    EXPECT_FALSE(BackKeyOpensExit("oppo", true));
    EXPECT_FALSE(BackKeyOpensExit("", true));
    EXPECT_FALSE(BackKeyOpensExit("Xiaomi", true));   // compared exactly
    EXPECT_TRUE(MenuAsksInterstitial(false));
    EXPECT_FALSE(MenuAsksInterstitial(true));
}

TEST(ScreenFlow, BuyCoinsTintAtTheThreshold) {
    EXPECT_EQ(BuyCoinsTint(250).r, 1.0f);
    EXPECT_EQ(BuyCoinsTint(1000).g, 1.0f);
    const engine::Color grey = BuyCoinsTint(249);
    EXPECT_FLOAT_EQ(grey.r, 137.0f / 255.0f);
    EXPECT_FLOAT_EQ(grey.b, 137.0f / 255.0f);
    EXPECT_EQ(grey.a, 1.0f);
}

TEST(Settings, ToggleTermsAndStoredValues) {
    EXPECT_EQ(SettingTermAtSetup(1), "On");
    EXPECT_EQ(SettingTermAtSetup(-1), "Off");
    EXPECT_EQ(SettingTermAtSetup(0), "On");
    const std::tuple<int, const char*, int> clicks[] = {{1, "Off", -1}, {-1, "On", 1}, {0, "On", 0}};
    for (auto [v, term, stored] : clicks) {
        const SettingClick c = ClickSetting(v);
        EXPECT_EQ(c.term, term) << v;
        EXPECT_EQ(c.stored, stored) << v;
    }
}

TEST(FrameTime, SmoothsTowardTheRealFrameTime) {
    float d = 0;
    d = SmoothFrameTime(d, 1.0f / 60);
    EXPECT_FLOAT_EQ(d, 0.1f / 60);                    // a tenth at first: about ten times the rate
    EXPECT_EQ(FrameTimeText(d), "1.7 ms (600 fps)");
    for (int i = 0; i < 200; ++i) d = SmoothFrameTime(d, 1.0f / 60);
    EXPECT_EQ(FrameTimeText(d), "16.7 ms (60 fps)");
    EXPECT_EQ(FrameTimeText(0), "0.0 ms (0 fps)");
    EXPECT_EQ(FrameTimeBand(1080), 43);
    EXPECT_EQ(FrameTimeBand(1920), 76);
}

}  // namespace
}  // namespace menus
