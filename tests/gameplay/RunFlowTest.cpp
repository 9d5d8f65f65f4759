/*
 * Plays whole stretches of a run and checks the state on screen: the column of wheels, the stage
 * label, the progress dots, the boss panel, the knife bars, the hit light and the camera. The
 * fixture starts the run, breaks wheels and advances frames, and the tests then read the game's
 * members directly. Turn_ goes round from 1 to 5 with the boss on 5, while Stage_ keeps rising, so
 * many expectations come in cycles of five wheels.
 */
#include "GameFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "gameplay/CameraFl.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace gameplay::testing {

namespace {
std::string SpriteOf(engine::GameObject* dot) { return dot->GetComponent<engine::Sprite>()->spriteName(); }
engine::Color ColorOf(engine::GameObject* dot) { return dot->GetComponent<engine::Sprite>()->color(); }
// Shared by the boss label and the boss dot; both must return to white once the boss turn is over.
const engine::Color kRed = engine::Color::Hex(0xe53935);
const engine::Color kWhite{1, 1, 1, 1};
}  // namespace

TEST_F(GameFixture, StartGameBuildsTheColumn) {
    StartRun();
    ASSERT_EQ(game().AllCircles.size(), 6u);
    EXPECT_EQ(game().CircleCurrent_, game().AllCircles[0]);
    // Wheel i, counted from zero, is born at y = 1 - 5i. The layers start at 9 and wrap after
    // five, so the sixth wheel shares layer 9 with the first.
    const float ys[] = {1, -4, -9, -14, -19, -24};
    const int layers[] = {9, 10, 11, 12, 13, 9};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(game().AllCircles[std::size_t(i)]->transform().localPosition().y, ys[i]);
        EXPECT_EQ(game().AllCircles[std::size_t(i)]->transform().GetChild(0).gameObject().layer(), layers[i]);
    }
    EXPECT_EQ(game().AllCircles[4]->ID >= 1 && game().AllCircles[4]->ID <= 20, true);   // turn 5: a boss look
    EXPECT_EQ(game().TxtStage_->text(), "Stage 1");
    EXPECT_EQ(game().HeathBar, game().CircleCurrent_->Health);
    // The light reaches only the layer of the current wheel, so the mask has to move whenever the
    // current wheel changes.
    EXPECT_EQ(game().lightEffect->cullingMask, 1u << 9);
    ASSERT_NE(game().KnifeCurrent_, nullptr);
    EXPECT_EQ(game().KnifeCurrent_->ID, 1);   // a fresh profile throws weapon 1
    EXPECT_FALSE(game().isHaveKnife_);
}

TEST_F(GameFixture, ACycleOfFiveWheelsInNormalMode) {
    StartRun();
    struct Step { std::string label; bool red; int birthY; int layer; };
    // Read before any wheel breaks: new wheels join at the back while the column stays at six, so
    // the boss does not remain at index 4.
    const std::string bossName = game().AllCircles[4]->NameBoss;
    // Births go on by the same rule no matter how many wheels are gone: the seventh is at 1 - 5 *
    // 6 = -29. The layers do not simply count on from the sixth wheel's 9; the seventh takes 11.
    const Step steps[] = {{"Stage 2", false, -29, 11}, {"Stage 3", false, -34, 12}, {"Stage 4", false, -39, 13},
                          {"Boss:" + bossName, true, -44, 9}};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n + 1);
        BreakCurrent();
        EXPECT_TRUE(game().isHaveKnife_);   // no knife until the next wheel arrives
        Frames(2);
        EXPECT_EQ(game().TxtStage_->text(), steps[n].label);
        EXPECT_EQ(game().TxtStage_->color(), steps[n].red ? kRed : kWhite);
        EXPECT_FLOAT_EQ(game().AllCircles.back()->transform().localPosition().y, float(steps[n].birthY));
        EXPECT_EQ(game().AllCircles.back()->transform().GetChild(0).gameObject().layer(), steps[n].layer);
        EXPECT_EQ(game().lightEffect->cullingMask,
                  1u << game().CircleCurrent_->transform().GetChild(0).gameObject().layer());
        ASSERT_TRUE(WaitForKnife());
        EXPECT_EQ(game().HeathBar, game().CircleCurrent_->Health);
        // Whatever its birth height, a wheel has moved up to y = 1 by the time a knife is ready.
        EXPECT_FLOAT_EQ(game().CircleCurrent_->transform().localPosition().y, 1.0f);
        // Breaks one to three mark dots 1 to 3 as done. The fourth break starts the boss turn,
        // which hides these dots instead.
        if (n < 3) {
            EXPECT_EQ(SpriteOf(game().AllDots_[std::size_t(n + 1)]), "DotDone");
        }
    }
    EXPECT_EQ(game().Turn_, 5);
    EXPECT_EQ(game().Stage_, 5);
    // The boss turn: every dot but the boss dot hidden, the boss dot red and moving in.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(game().AllDots_[std::size_t(i)]->activeSelf());
    EXPECT_EQ(ColorOf(game().AllDots_[4]), kRed);
    EXPECT_TRUE(Active("UI/BossIntro/TxtBossFight"));
    Seconds(3);
    EXPECT_FALSE(Active("UI/BossIntro/TxtBossFight"));

    BreakCurrent();
    Frames(2);
    EXPECT_TRUE(Active("UI/BossIntro/BossDefeatedBanner"));
    EXPECT_FALSE(Active("UI/PnlBossDF"));
    EXPECT_EQ(game().AllCircles.size(), 6u);   // the column waits for the panel
    // Read after the break but before the panel opens, so the difference below shows that the base
    // coins are paid without any button.
    const int coinsBefore = func().Coin();
    Seconds(2.6);
    ASSERT_TRUE(Active("UI/PnlBossDF"));
    EXPECT_GE(game().CoinUCanGet_, 5);
    EXPECT_LE(game().CoinUCanGet_, 8);
    EXPECT_EQ(func().Coin() - coinsBefore, game().CoinUCanGet_);
    EXPECT_EQ(game().TxtCoinUGet_->text(), "You got " + std::to_string(game().CoinUCanGet_));
    EXPECT_EQ(game().TxtXCoin_->text(), "X" + std::to_string(game().XCoin_) + " Coins");
    Click("BtnContinueBoss");
    Frames(2);
    EXPECT_FALSE(Active("UI/PnlBossDF"));
    EXPECT_EQ(game().TxtStage_->text(), "Stage 6");
    EXPECT_EQ(game().TxtStage_->color(), kWhite);
    EXPECT_EQ(game().Turn_, 1);
    EXPECT_FLOAT_EQ(game().AllCircles.back()->transform().localPosition().y, -49.0f);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(game().AllDots_[std::size_t(i)]->activeSelf());
    // Dots 1 to 3 are the ones the loop above turned to "DotDone", so these must be reset for the
    // new cycle.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(SpriteOf(game().AllDots_[std::size_t(i)]), "Dot");
    EXPECT_EQ(ColorOf(game().AllDots_[4]), kWhite);
    ASSERT_TRUE(WaitForKnife());
}

TEST_F(GameFixture, ChallengesRaiseTheLevelEveryCycle) {
    StartRun(Mode::Challenges);
    EXPECT_EQ(game().TxtStage_->text(), "Level 1");
    // The four ordinary wheels of the cycle. The level rises only after the boss that follows
    // them, and it is kept in the profile as well as shown.
    for (int n = 0; n < 4; ++n) {
        const Circle* wheel = game().CircleCurrent_;
        EXPECT_GE(wheel->Health, 5);
        EXPECT_LE(wheel->Health, 7);
        BreakCurrent();
        ASSERT_TRUE(WaitForKnife());
        EXPECT_EQ(game().TxtStage_->text(), "Level 1");   // the label is left alone within a cycle
    }
    BreakCurrent();
    Seconds(2.6);
    Click("BtnContinueBoss");
    ASSERT_TRUE(WaitForKnife());
    EXPECT_EQ(func().LevelCurrentModeChallenges(), 2);
    EXPECT_EQ(game().TxtStage_->text(), "Level 2");
}

TEST_F(GameFixture, TapsWithoutAKnifeInHandDoNothing) {
    StartRun();
    const float handY = game().KnifeCurrent_->transform().position().y;
    Tap();   // the knife leaves on the frame of the tap
    Knife* flying = game().KnifeCurrent_;
    // Flight goes down the y axis, more than 0.3 units in a frame. Checking the tap's own frame
    // and the next one catches both a late start and a knife that stops.
    EXPECT_LT(flying->transform().position().y, handY - 0.3f);
    const float afterTap = flying->transform().position().y;
    Frames(1);
    EXPECT_LT(flying->transform().position().y, afterTap - 0.3f);   // and flies on
    EXPECT_TRUE(game().isHaveKnife_);
    EXPECT_FALSE(flying->rigi_->isKinematic());
    // Read after the throw, so further taps must neither lower the bar nor replace the knife in
    // flight.
    const int bar = game().HeathBar;
    Tap();
    Tap();
    EXPECT_EQ(game().KnifeCurrent_, flying);
    EXPECT_EQ(game().HeathBar, bar);
}

TEST_F(GameFixture, KnifeBarsFollowHealthAndHand) {
    struct Case { int leftHand; float x; };
    // Setting 7 is outside the usual 1 and -1 and gets the same place as 1. ResetGame must run
    // after the setter for the new side to be applied.
    for (const Case c : {Case{-1, 51.00006f}, Case{1, 674.0f}, Case{7, 674.0f}}) {
        func().SetLeftHand(c.leftHand);
        game().ResetGame();
        EXPECT_FLOAT_EQ(game().GridParent_->transform().localPosition().x, c.x);
        EXPECT_FLOAT_EQ(game().GridParentDF_->transform().localPosition().x, c.x);
    }
    const auto& cells = game().AllKnifeBar_;
    ASSERT_EQ(cells.size(), 12u);
    // Gives the number of active cells and the index of the first one, or -1 when none is active.
    auto shown = [&cells] {
        int n = 0, first = -1;
        for (int i = 0; i < int(cells.size()); ++i)
            if (cells[std::size_t(i)]->gameObject().activeSelf()) { ++n; if (first < 0) first = i; }
        return std::pair{n, first};
    };
    struct Bar { int heath, shown, first; };
    // The bar fills from its end, so the first visible cell is 12 minus the number shown: 5 knives
    // start at index 7. Values are clamped to 0 to 12, so 40 shows all cells and -3 shows none.
    for (const Bar b : {Bar{5, 5, 7}, Bar{1, 1, 11}, Bar{0, 0, -1}, Bar{12, 12, 0}, Bar{40, 12, 0}, Bar{-3, 0, -1}}) {
        game().SetHeathKnifeBar(b.heath);
        EXPECT_EQ(shown(), std::pair(b.shown, b.first)) << b.heath;
    }
    EXPECT_EQ(cells[0]->spriteName(), "Knife1");
    EXPECT_EQ(cells[0]->transform().localScale(), engine::Vec3(0.25f, 0.25f, 0));
}

}  // namespace gameplay::testing

namespace gameplay::testing {

TEST_F(GameFixture, HitLightAndCameraFollow) {
    StartRun();
    game().HitEffect();
    EXPECT_TRUE(game().LightEffect_->activeSelf());
    // The two waits bracket the switch-off: the light is still on at 0.15 s and gone by 0.25 s.
    Seconds(0.15);
    EXPECT_TRUE(game().LightEffect_->activeSelf());
    Seconds(0.1);
    EXPECT_FALSE(game().LightEffect_->activeSelf());

    engine::GameObject& target = scene().CreateObject("Target");
    target.transform().SetPosition({3, 4, 12});
    engine::Transform& camera = game().mainCamera->transform();
    game().cameraFl_->Target_ = &target.transform();
    // Long enough for the camera to close in to within 0.05. It settles at the target's x and 10
    // above its y, 4 + 10 = 14, while z stays at -1.9 although the target is at 12.
    Seconds(6);
    EXPECT_NEAR(camera.position().x, 3.0f, 0.05f);
    EXPECT_NEAR(camera.position().y, 14.0f, 0.05f);
    EXPECT_FLOAT_EQ(camera.position().z, -1.9f);
    game().cameraFl_->Target_ = nullptr;   // a breaking wheel stops the follow where it is
    target.transform().SetPosition({-5, -5, 0});
    Seconds(1);
    EXPECT_NEAR(camera.position().x, 3.0f, 0.05f);
}

}  // namespace gameplay::testing
