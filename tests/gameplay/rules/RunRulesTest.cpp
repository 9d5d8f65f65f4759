// The run's rules without a scene: stage and turn cycles, render layers, the one continue offer,
// the boss award and its multiplier, and the continue countdown.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "gameplay/RunRules.h"

namespace gameplay {
namespace {

// Stage and turn are dirtied before Reset so the test proves both go back to 1 while mode
// survives. The six rows then run on one rules object, so each row starts where the last one ended
// and the table cannot be reordered.
TEST(RunRules, TurnsCycleInFivesAndChallengesRaiseTheLevelAtEachWrap) {
    for (Mode mode : {Mode::Normal, Mode::Challenges}) {
        SCOPED_TRACE(int(mode));
        RunRules rules;
        rules.mode = mode;
        rules.stage = 9;
        rules.turn = 4;
        rules.Reset();
        EXPECT_EQ(rules.stage, 1);
        EXPECT_EQ(rules.turn, 1);
        EXPECT_EQ(rules.mode, mode) << "the mode is kept from one run to the next";
        struct Step { int finished, stage, turn; bool wrapped, bossTurn, brokeBoss; };
        // After each break: the turn just finished, then where the run stands.
        const Step steps[] = {{1, 2, 2, false, false, false}, {2, 3, 3, false, false, false},
                              {3, 4, 4, false, false, false}, {4, 5, 5, false, true, true},
                              {5, 6, 1, true, false, false},  {1, 7, 2, false, false, false}};
        for (const Step& s : steps) {
            const RunRules::StageStep step = rules.AdvanceStage();
            EXPECT_EQ(step.finishedTurn, s.finished);
            EXPECT_EQ(rules.stage, s.stage);
            EXPECT_EQ(rules.turn, s.turn);
            EXPECT_EQ(step.wrapped, s.wrapped);
            // The turn wraps the same way in both modes, but raiseLevel also needs Challenges. The
            // row that goes from turn 5 to turn 1 is therefore the one place where the two passes
            // of the mode loop differ.
            EXPECT_EQ(step.raiseLevel, s.wrapped && mode == Mode::Challenges);
            EXPECT_EQ(rules.BossTurn(), s.bossTurn);
            EXPECT_EQ(rules.BrokeBoss(), s.brokeBoss) << "stage " << rules.stage;
        }
    }
}

TEST(RunRules, WheelsTakeLayersNineToThirteenInTurn) {
    RunRules rules;
    // A layer other than 9 shows that Reset sets it back, since the list below has to begin at 9.
    rules.layer = 12;
    rules.Reset();
    std::vector<int> start, later;
    // This loop reads before it advances, so six reads give 9 to 13 and then 9 again, leaving the
    // layer at 10. The next loop advances first, so its list begins at 11.
    for (int i = 0; i < 6; ++i) {
        start.push_back(rules.layer);
        rules.AdvanceLayer();
    }
    for (int i = 0; i < 5; ++i) {
        rules.AdvanceLayer();
        later.push_back(rules.layer);
    }
    EXPECT_EQ(start, (std::vector<int>{9, 10, 11, 12, 13, 9}));
    EXPECT_EQ(later, (std::vector<int>{11, 12, 13, 9, 10}));
}

TEST(RunRules, ScoreKnivesAndTheOneContinueOfARun) {
    RunRules rules;
    rules.Reset();
    // SetScore adds its argument: two calls with 1 make 2. Zero is the special case that clears
    // the score instead of leaving it unchanged.
    rules.SetScore(1);
    rules.SetScore(1);
    EXPECT_EQ(rules.score, 2);
    rules.SetScore(0);
    EXPECT_EQ(rules.score, 0);

    rules.NewWheel(3);
    rules.Throw();
    EXPECT_EQ(rules.heathBar, 2);
    // The first Lose spends the offer at once, whether or not Continue follows. Continue gives
    // back one knife, from 2 to 3, but does not renew the offer; Reset does.
    EXPECT_EQ(rules.Lose(), RunRules::Loss::OfferContinue);
    rules.Continue();
    EXPECT_EQ(rules.heathBar, 3) << "the knife lost in the clash comes back";
    EXPECT_EQ(rules.Lose(), RunRules::Loss::EndRun) << "the offer is used up by the first loss";
    EXPECT_EQ(rules.Lose(), RunRules::Loss::EndRun);
    rules.EndRun();
    EXPECT_EQ(rules.runsEnded, 1);
    rules.Reset();
    EXPECT_EQ(rules.Lose(), RunRules::Loss::OfferContinue) << "every run gets its offer";
}

TEST(RunRules, TheBossAwardAndItsMultiplierArePaidOnce) {
    engine::Random random(42);
    std::set<int> coins, multipliers;
    RunRules rules;
    // The sets must match exactly, so the draws may not leave the ranges and every value has to
    // turn up at least once. The fixed seed makes the outcome of the 400 rounds repeatable.
    for (int i = 0; i < 400; ++i) {
        rules.BossDefeated();
        rules.OpenBossPanel(random);
        coins.insert(rules.coinUCanGet);
        multipliers.insert(rules.xCoin);
    }
    EXPECT_EQ(coins, (std::set<int>{5, 6, 7, 8}));
    EXPECT_EQ(multipliers, (std::set<int>{2, 3, 4}));

    // Same seed, same award.
    engine::Random a(7), b(7);
    RunRules first, second;
    first.OpenBossPanel(a);
    second.OpenBossPanel(b);
    EXPECT_EQ(first.coinUCanGet, second.coinUCanGet);
    EXPECT_EQ(first.xCoin, second.xCoin);

    // A fresh boss round is opened because the loop above left its last award unpaid. An award of
    // 6 with a multiplier of 3 would pay 18 here, and the second call finds nothing left to pay.
    rules.BossDefeated();
    rules.OpenBossPanel(random);
    ASSERT_TRUE(rules.bossSequence());
    const auto pay = rules.PayMultiplier();
    ASSERT_TRUE(pay.has_value());
    EXPECT_EQ(pay->coins, rules.coinUCanGet * rules.xCoin);
    EXPECT_TRUE(pay->moveOn);
    EXPECT_FALSE(rules.bossSequence());
    EXPECT_FALSE(rules.PayMultiplier().has_value()) << "a second reward paid again";

    // A reward that arrives after the player went on pays the coins but moves nothing.
    rules.BossDefeated();
    rules.OpenBossPanel(random);
    rules.LeaveBossPanel();
    const auto late = rules.PayMultiplier();
    ASSERT_TRUE(late.has_value());
    EXPECT_FALSE(late->moveOn);
}

// Thirteen whole-second ticks in 26 steps make two steps to the second, so the decline at step 4
// is the two-second mark.
TEST(ContinueCountdown, TwentySixStepsTheDeclineAfterTwoSecondsTicksOnWholeSeconds) {
    ContinueCountdown countdown;
    EXPECT_FLOAT_EQ(countdown.fill(), 1);
    int steps = 0, declines = 0, ticks = 0, declineStep = 0;
    while (!countdown.finished()) {
        const ContinueCountdown::Step step = countdown.Advance();
        ++steps;
        if (step.showDecline) {
            ++declines;
            declineStep = steps;
        }
        if (step.wholeSecond) ++ticks;
        // This bound makes a countdown that does not finish fail the test instead of hanging it.
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(steps, 26);
    EXPECT_EQ(declines, 1);
    EXPECT_EQ(declineStep, 4);
    EXPECT_EQ(ticks, 13);
    EXPECT_NEAR(countdown.fill(), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace gameplay
