/*
 * Drives runs past a loss or a boss break and checks the panels, coins and knives that follow. A
 * first loss opens the continue offer after half a second; from there the countdown runs out, the
 * player declines, or ContinueReward resumes the run. A boss break opens the coin panel, whose
 * multiplier is paid by XCoinReward. The reward methods are also called twice or late, because a
 * payment may arrive when its panel is already gone.
 */
#include "GameFixture.h"
#include <set>

#include "engine/core/Random.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "services/BridgeController.h"

namespace gameplay::testing {

TEST_F(GameFixture, ContinueCountdownTicksTwentySixTimes) {
    StartRun();
    game().Lose();
    // The two waits straddle the 0.5 s delay: the first stops just short of it and four more
    // frames pass it.
    Seconds(0.45);
    EXPECT_FALSE(Active("UI/PnlContinue"));
    Frames(4);   // 0.5 s after the loss
    ASSERT_TRUE(Active("UI/PnlContinue"));
    EXPECT_FALSE(Active("UI/PnlContinue/BtnNoThank"));
    EXPECT_FLOAT_EQ(game().CircleCountDown_->fillAmount(), 1.0f);
    EXPECT_EQ(game().TxtScoreNow_->text(), "[b]0");
    int ticks = 0;
    float last = 1;
    double noThankAt = -1;
    const double shownAt = scene().time().time();
    // The 20 s limit only keeps the loop from hanging if the end panel never opens.
    while (!Active("UI/PnlEndGame") && scene().time().time() - shownAt < 20) {
        Frames(1);
        const float fill = game().CircleCountDown_->fillAmount();
        // Counts the frames in which the ring shrinks, so a smooth fill would give far more than
        // 26. Thirteen seconds over 26 ticks is one every 0.5 s, each taking about 0.038 off on
        // average, well above the tolerance.
        if (fill < last - 1e-4f) ++ticks;
        last = fill;
        if (noThankAt < 0 && Active("UI/PnlContinue/BtnNoThank")) noThankAt = scene().time().time() - shownAt;
    }
    EXPECT_EQ(ticks, 26);
    EXPECT_NEAR(noThankAt, 2.0, 0.02);
    EXPECT_NEAR(scene().time().time() - shownAt, 13.0, 0.05);   // 13.5 s after the loss
    EXPECT_NEAR(game().CircleCountDown_->fillAmount(), 0.0f, 1e-4f);
    EXPECT_FALSE(Active("UI/PnlContinue"));
    EXPECT_EQ(game().runsEnded, 1);
}

TEST_F(GameFixture, DecliningEndsTheRunAtOnce) {
    StartRun();
    Land();
    Land();
    game().Lose();
    // The button shows 2 s after the panel, which itself comes 0.5 s after the loss, so it can be
    // clicked from 2.5 s on.
    Seconds(2.6);
    Click("BtnNoThank");
    EXPECT_TRUE(Active("UI/PnlEndGame"));
    EXPECT_FALSE(Active("UI/PnlContinue"));
    EXPECT_EQ(game().runsEnded, 1);
    EXPECT_EQ(func().ScoreBest(), 2);
    EXPECT_EQ(func().StageBest(), 1);
    EXPECT_EQ(scene().Find("UI/PnlEndGame/TxtScoreEndGame")->GetComponent<engine::Label>()->text(), "2");
    EXPECT_EQ(scene().Find("UI/PnlEndGame/TxtStageEndGame")->GetComponent<engine::Label>()->text(), "Stage 1");
    Seconds(20);   // the stopped countdown never comes back
    EXPECT_EQ(game().runsEnded, 1);
}

TEST_F(GameFixture, AVideoThatDoesNotPayLeavesTheOfferCounting) {
    StartRun();
    game().Lose();
    Seconds(1);
    const int requests = Tessaro::Bridge::BridgeController::instance->rewardedRequests();
    Click("BtnContinue");
    EXPECT_EQ(Tessaro::Bridge::BridgeController::instance->rewardedRequests(), requests + 1);
    EXPECT_TRUE(Active("UI/PnlContinue"));
    // Ends 14 s after the loss, past the 13.5 s at which the undisturbed countdown runs out; a
    // click that stopped it would leave the end panel closed.
    Seconds(13);
    EXPECT_TRUE(Active("UI/PnlEndGame"));
}

TEST_F(GameFixture, TheContinueRewardGivesTheKnifeBack) {
    StartRun();
    Land();
    // The flag reads opposite to its name: true means that no knife is ready in hand. It is set
    // here because the throw below is staged without a tap.
    game().isHaveKnife_ = true;
    Knife* lost = game().KnifeCurrent_;
    lost->Shot(game().throwForce);   // thrown, and lost in a clash
    lost->IsHitWall_ = lost->IsHitKnife_ = true;
    pool().Recycle(lost->gameObject());
    // Read after the staged throw, so the + 1 below is the returned knife itself.
    const int barAfterThrow = game().HeathBar;
    const int health = game().CircleCurrent_->Health;
    game().Lose();
    Seconds(1);
    game().ContinueReward();
    game().ContinueReward();   // a second payment changes nothing
    EXPECT_EQ(game().HeathBar, barAfterThrow + 1);
    EXPECT_EQ(game().CircleCurrent_->Health, health);
    EXPECT_FALSE(Active("UI/PnlContinue"));
    EXPECT_FALSE(game().isHaveKnife_);
    Seconds(15);
    EXPECT_FALSE(Active("UI/PnlEndGame"));   // the countdown was stopped
    // The offer is used up: a second loss ends the run 0.5 s later without a continue panel.
    game().Lose();
    Seconds(0.45);
    EXPECT_FALSE(Active("UI/PnlEndGame"));
    Frames(4);
    EXPECT_TRUE(Active("UI/PnlEndGame"));
    EXPECT_FALSE(Active("UI/PnlContinue"));
}

TEST_F(GameFixture, BossCoinsAndMultiplier) {
    std::set<int> bases, multipliers;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        Build(seed, false);
        StartRun();
        // Four ordinary wheels come first; the fifth is the boss.
        for (int n = 0; n < 4; ++n) {
            BreakCurrent();
            ASSERT_TRUE(WaitForKnife());
        }
        const int before = func().Coin();
        BreakCurrent();
        Seconds(2.6);
        ASSERT_TRUE(Active("UI/PnlBossDF"));
        const int base = game().CoinUCanGet_, x = game().XCoin_;
        bases.insert(base);
        multipliers.insert(x);
        EXPECT_EQ(game().TxtXCoin_->text(), "X" + std::to_string(x) + " Coins");
        game().XCoinReward();
        // The base is paid when the panel opens and the reward adds x times the base. With base 6
        // and x 3 the total since before the break is 6 + 18 = 24.
        EXPECT_EQ(func().Coin() - before, base * (1 + x));
        EXPECT_FALSE(Active("UI/PnlBossDF"));
        ASSERT_TRUE(WaitForKnife());
        EXPECT_EQ(game().Stage_, 6);
    }
    for (int b : bases) EXPECT_TRUE(b >= 5 && b <= 8) << b;
    for (int x : multipliers) EXPECT_TRUE(x >= 2 && x <= 4) << x;
    // Six seeds must give at least two different bases, which a constant would fail.
    EXPECT_GE(bases.size(), 2u);
}

TEST_F(GameFixture, LateRewardsChangeNothingTwice) {
    StartRun();
    game().Lose();
    Seconds(3);
    Click("BtnNoThank");
    ASSERT_TRUE(Active("UI/PnlEndGame"));
    game().ContinueReward();   // a video that paid after the run ended
    // Fails only if a current knife exists and is ready to throw, which is what a late reward must
    // not cause.
    EXPECT_TRUE(game().isHaveKnife_ || !game().KnifeCurrent_);
    EXPECT_TRUE(Active("UI/PnlEndGame"));

    Click("BtnReplay");
    for (int n = 0; n < 4; ++n) {
        BreakCurrent();
        ASSERT_TRUE(WaitForKnife());
    }
    BreakCurrent();
    Seconds(2.6);
    ASSERT_TRUE(Active("UI/PnlBossDF"));
    // Read with the panel open, when the base is already paid, so the difference below holds the
    // multiplied part alone. Two calls adding it once show that leaving the panel keeps the reward
    // payable but does not let it repeat.
    const int coins = func().Coin();
    Click("BtnContinueBoss");
    game().XCoinReward();   // paid after the player went on
    game().XCoinReward();   // and once only
    EXPECT_EQ(func().Coin() - coins, game().CoinUCanGet_ * game().XCoin_);
    ASSERT_TRUE(WaitForKnife());
    EXPECT_EQ(game().Stage_, 6);
    EXPECT_EQ(game().AllCircles.size(), 6u);
}

}  // namespace gameplay::testing
