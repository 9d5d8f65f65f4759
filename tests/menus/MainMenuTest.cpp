// The main menu in a headless scene built by the real scene builder: the gift countdown, the
// daily bonus cells, the moves between screens with their interstitials and click sounds, the
// end of a run's best values, the buy-coins tint, the settings toggles taking effect, bought
// remove-ads buttons, the frame-time overlay and the drifting decoration.
#include <gtest/gtest.h>

#include "engine/core/Tween.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "gameplay/GameFixture.h"
#include "menus/MainMenu.h"
#include "menus/ShowFPS.h"
#include "menus/Test.h"

namespace menus {
namespace {

using engine::PlatformServices;
using engine::Prefs;

class MenuScene : public gameplay::testing::GameFixture {
protected:
    void SetUp() override {
        // The date is pinned before the base SetUp so that the scene starts on a known day, which
        // decides the daily bonus panel. TearDown undoes it in the opposite order, so the real
        // date returns after the base has finished.
        PlatformServices::OverrideToday(PlatformServices::Date{2026, 3, 10});
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        PlatformServices::OverrideToday(std::nullopt);
    }
    // The instance is read on each call, so the helper follows the new menu after a Relaunch; a
    // kept reference would not.
    MainMenu& menu() { return *MainMenu::instance_; }
    std::string Text(const std::string& name) {
        engine::GameObject* go = scene().Find(name);
        auto* label = go ? go->GetComponent<engine::Label>() : nullptr;
        // A missing object or label gives a readable marker instead of a null access, so the
        // failed comparison names what was not found.
        return label ? label->text() : "<no label " + name + ">";
    }
    bool Clickable(const std::string& name) {
        auto* ui = scene().GetSystem<engine::UiSystem>();
        ui->HitTest({0, 0});
        const auto info = ui->FindButton(name);
        // An unknown name reads as not clickable, just like a locked button. The daily test
        // therefore also reads the sprite of BtnDay3.
        return info.button && info.clickable;
    }
    void CloseDaily() {
        // The daily panel may be open when the scene starts. Tests that work on the menu behind it
        // call this first, and it does nothing when the panel is closed.
        if (Active("PnlDailyBonus")) Click("BtnUnActiveDailyBonus");
    }
};

TEST_F(MenuScene, TheGiftCountsInGameTimeAndPaysOncePerCountdown) {
    CloseDaily();
    EXPECT_EQ(Text("TxtTimeGiftCountDown"), "Ready");
    EXPECT_TRUE(menu().giftReady());
    const int before = func().Coin();
    Click("BtnGetGift");
    // The gift is a random amount from 100 to 199, so the test measures the change in the balance
    // and checks the label against that.
    const int paid = func().Coin() - before;
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 199);
    EXPECT_EQ(Prefs::GetFloat("TimeGift", 0), 300.0f) << "stored when collected, not a second later";
    EXPECT_EQ(Text("TxtTimeGiftCountDown"), "05:00");
    EXPECT_EQ(Text("TxtTimeGiftCountDown2"), "05:00");
    EXPECT_EQ(Text("TxtGiftCoin"), "+" + std::to_string(paid));
    EXPECT_TRUE(Active("PnlGift"));

    // While counting, the button does nothing, not even the click sound.
    const int plays = audio_->plays;
    Click("BtnGetGift");
    EXPECT_EQ(func().Coin(), before + paid);
    EXPECT_EQ(audio_->plays, plays);

    // Slightly more than a second is run so that one tick surely falls inside. With the next two
    // seconds the total is 3.02, past the 2.5 at which the panel closes.
    Seconds(1.02);
    EXPECT_EQ(Text("TxtTimeGiftCountDown"), "04:59");
    EXPECT_EQ(Prefs::GetFloat("TimeGift", 0), 299.0f);
    Seconds(2);
    EXPECT_FALSE(Active("PnlGift")) << "the gift panel closes by itself after 2.5 s";

    // A relaunch counts on from what was stored, in game time, and ends Ready.
    Prefs::SetFloat("TimeGift", 2);
    Relaunch();
    CloseDaily();
    EXPECT_EQ(Text("TxtTimeGiftCountDown"), "00:02");
    // At double speed 1.05 seconds pass as 2.1 game seconds, enough for the 2 that were stored. A
    // countdown on real time would still be running.
    scene().time().SetTimeScale(2);
    Seconds(1.05);
    EXPECT_EQ(Text("TxtTimeGiftCountDown"), "Ready") << "the countdown follows the game time scale";
    EXPECT_TRUE(menu().giftReady());
    scene().time().SetTimeScale(1);
}

TEST_F(MenuScene, DailyCellsAreClaimedOnceAndAMissedOneStaysClaimable) {
    // A profile that opened the panel once (day 9) and claimed cell 0.
    Build(1234, false, [] {
        // The stored last day is 9 and today is pinned to 10, so this start counts as a new day:
        // CountDaily goes from 0 to 1 and DayLast becomes 10.
        Prefs::SetInt("CountDaily", 0);
        Prefs::SetInt("DayLast", 9);
        Prefs::SetString("Daily", "99-0");
    });
    ASSERT_TRUE(Active("PnlDailyBonus"));
    EXPECT_FALSE(Active("EffectShowTextGame"));
    EXPECT_EQ(func().CountDaily(), 1);
    EXPECT_EQ(func().DayLast(), 10);
    EXPECT_FLOAT_EQ(scene().Find("SpriteCoc")->GetComponent<engine::Sprite>()->fillAmount(), 0.3f);
    EXPECT_FALSE(Clickable("BtnDay0")) << "claimed already";
    EXPECT_TRUE(Clickable("BtnDay1"));
    EXPECT_FALSE(Clickable("BtnDay3")) << "its day is not reached";
    EXPECT_EQ(scene().Find("BtnDay3")->GetComponent<engine::Sprite>()->spriteName(), "DailyLocked");
    // Cells count from 0 and their labels from 1, so cell 1 reads Day 2. The amounts tested fit 40
    // coins per labelled day: 4 x 40 = 160 here and 2 x 40 = 80 for the claim below.
    EXPECT_EQ(Text("TxtCoinGet3"), "160 Coins");
    EXPECT_EQ(Text("TxtDay1"), "Day 2");

    // Closing without a claim keeps the cell for a later opening.
    Click("BtnUnActiveDailyBonus");
    EXPECT_FALSE(Active("PnlDailyBonus"));
    EXPECT_TRUE(Active("EffectShowTextGame"));
    // The date has to move before Relaunch, because the new day is noticed at start. That opens
    // cell 2 and leaves the unclaimed cell 1 available.
    PlatformServices::OverrideToday(PlatformServices::Date{2026, 3, 11});
    Relaunch();
    ASSERT_TRUE(Active("PnlDailyBonus"));
    EXPECT_TRUE(Clickable("BtnDay1")) << "missed on its day, still claimable";
    EXPECT_TRUE(Clickable("BtnDay2"));
    const int coins = func().Coin();
    Click("BtnDay1");
    EXPECT_EQ(func().Coin(), coins + 80);
    // The claim appends its cell number to the stored list, which began as "99-0". That list is
    // what keeps cell 0 from being claimed again.
    EXPECT_EQ(func().DailyID(), (std::vector<int>{99, 0, 1}));
    EXPECT_FALSE(Active("PnlDailyBonus")) << "one claim per opening";
}

TEST_F(MenuScene, HandlersMoveBetweenScreensWithTheirInterstitialsAndSounds) {
    CloseDaily();
    struct Step {
        const char* click;
        std::vector<const char*> active, inactive;
        int interstitials;   ///< asked by this click
    };
    // The rows share one scene and run in order: the second BtnSetting closes what the first one
    // opened, and that closing asks for the interstitial. PnlVip stays active after it is closed,
    // since it only slides away, so its position is checked as well.
    const Step steps[] = {
        {"BtnSetting", {"PnlSetting"}, {"EffectUnderTitle"}, 0},
        {"BtnSetting", {"EffectUnderTitle"}, {"PnlSetting"}, 1},
        {"BtnShowPnlVip", {"PnlVip"}, {"EffectUnderTitle"}, 0},
        {"BtnUnShowPnlVip", {"PnlVip", "EffectUnderTitle"}, {}, 0},
        {"BtnPlay", {"PnlUIGamePlay", "BGGamePlay"}, {"PnlUIMainMenu"}, 1},
    };
    for (const Step& step : steps) {
        // Both counters are read just before the click, so each row is judged by its own change
        // and not by what earlier rows added.
        const int asked = menu().interstitialsAsked();
        const int plays = audio_->plays;
        Click(step.click);
        // Half a second lets the panel's slide finish; the exact positions compared below hold
        // only at its end.
        Seconds(0.5);
        for (const char* name : step.active) EXPECT_TRUE(Active(name)) << step.click << ": " << name;
        for (const char* name : step.inactive) EXPECT_FALSE(Active(name)) << step.click << ": " << name;
        EXPECT_EQ(menu().interstitialsAsked() - asked, step.interstitials) << step.click;
        EXPECT_GT(audio_->plays, plays) << step.click << " plays the click";
        const float vipY = scene().Find("PnlVip")->transform().localPosition().y;
        if (std::string(step.click) == "BtnShowPnlVip") {
            EXPECT_EQ(vipY, 0.0f) << "slid up into view";
        }
        if (std::string(step.click) == "BtnUnShowPnlVip") {
            EXPECT_EQ(vipY, -1454.0f) << "slid down out of view";
        }
    }
    // BackHome asks first, then shows the menu again.
    const int asked = menu().interstitialsAsked();
    menu().BackHome();
    EXPECT_EQ(menu().interstitialsAsked() - asked, 1);
    EXPECT_TRUE(Active("PnlUIMainMenu"));
    EXPECT_FALSE(Active("PnlUIGamePlay"));
    EXPECT_FALSE(Active("BGGamePlay"));
}

TEST_F(MenuScene, TheEndOfARunWritesBestValuesOnlyWhenBeaten) {
    CloseDaily();
    struct Case {
        gameplay::Mode mode;
        int stage, score;
        const char *stageLabel, *bestStage, *bestScore, *bestChallenges;
    };
    using gameplay::Mode;
    // The best values carry over from row to row. The third row has a lower stage but a higher
    // score, which shows that the two records are kept separately. The Challenges row changes only
    // its own best score: stage 7 leaves the best stage at 3.
    const Case cases[] = {
        {Mode::Normal, 3, 12, "Stage 3", "Stage: 3", "Best: 12", "Score: 0"},
        {Mode::Normal, 3, 12, "Stage 3", "Stage: 3", "Best: 12", "Score: 0"},   // equal: unchanged
        {Mode::Normal, 2, 13, "Stage 2", "Stage: 3", "Best: 13", "Score: 0"},
        {Mode::Challenges, 7, 9, "Level 1", "Stage: 3", "Best: 13", "Score: 9"},
    };
    for (const Case& c : cases) {
        // The mode must be set before SetEndGame, which uses it to choose between the Stage and
        // Level labels and between the two score records.
        game().ModeGame = c.mode;
        menu().SetEndGame(c.stage, c.score);
        EXPECT_EQ(Text("TxtStageEndGame"), c.stageLabel);
        EXPECT_EQ(Text("TxtScoreEndGame"), std::to_string(c.score));
        EXPECT_EQ(Text("TxtBestStage"), c.bestStage);
        EXPECT_EQ(Text("TxtBestScore"), c.bestScore);
        EXPECT_EQ(Text("TxtBestScoreChallennges"), c.bestChallenges);
        EXPECT_EQ(Text("TxtBestLevel"), "Level: 1");
    }
    EXPECT_EQ(func().StageBest(), 3);
    EXPECT_EQ(func().ScoreBest(), 13);
    EXPECT_EQ(func().ScoreBestChallenges(), 9);
}

TEST_F(MenuScene, BuyCoinsTintAndTheShopButtonsPulse) {
    auto* sprite = scene().Find("BtnTopUp")->GetComponent<engine::Sprite>();
    // SetCoin adds to the balance, so this difference lands on exactly 249 whatever the profile
    // held. One more coin makes 250, the point where the tint returns to full colour.
    menu().SetCoin(249 - func().Coin());
    menu().CheckIfEnoughMoneyToBuyKnife();
    EXPECT_FLOAT_EQ(sprite->color().r, 137.0f / 255.0f);
    menu().SetCoin(1);
    menu().CheckIfEnoughMoneyToBuyKnife();
    EXPECT_EQ(sprite->color().r, 1.0f);
    int pulses = 0;
    // Two objects share this name, so the whole scene is walked; looking up a single one by name
    // could not show that both pulse.
    scene().ForEachObject([&pulses](engine::GameObject& go) {
        if (go.name() == "BtnShowShopKnife") pulses += go.GetComponent<engine::TweenScale>()->enabled();
    });
    EXPECT_EQ(pulses, 2) << "the menu's and the end panel's shop buttons";
}

TEST_F(MenuScene, SettingsTogglesTakeEffectAtOnce) {
    CloseDaily();
    Click("BtnSetting");
    Seconds(0.3);
    EXPECT_EQ(Text("TxtOnOffSound"), "On");
    EXPECT_EQ(Text("TxtOnOffLeftHand"), "Off");
    Click("BtnSound");
    EXPECT_EQ(Text("TxtOnOffSound"), "Off");
    EXPECT_EQ(scene().Find("BtnSound")->GetComponent<engine::Sprite>()->spriteName(), "Off");
    // Switched off is stored as -1 and switched on as 1, as the left hand check below shows.
    EXPECT_EQ(func().Sound(), -1);
    // The count is taken after the sound was switched off, so any click or run sound from here on
    // would break the comparisons.
    const int plays = audio_->plays;
    Click("BtnVibration");
    Click("BtnLeftHand");
    EXPECT_EQ(audio_->plays, plays) << "sound off silences the click";
    EXPECT_EQ(func().Vibration(), -1);
    EXPECT_EQ(func().LeftHand(), 1);
    Click("BtnSetting");
    Seconds(0.3);
    StartRun();
    EXPECT_EQ(game().GridParent_->transform().localPosition().x, 674.0f) << "the knife bar moves at the next run";
    EXPECT_EQ(audio_->plays, plays) << "the run is silent too";
}

TEST_F(MenuScene, BoughtRemoveAdsButtonsAreHiddenAtStart) {
    // The purchase is stored as the scene is built because the buttons are hidden at start. Its
    // second button stays visible, so each purchase hides its own.
    Build(1234, false, [] { Prefs::SetInt("RemoveAds1", 1); });
    EXPECT_FALSE(Active("BtnRemoveAds1"));
    EXPECT_TRUE(Active("BtnRemoveAds2"));
}

TEST_F(MenuScene, FrameTimeOverlayAndDriftingDecoration) {
    auto* fps = scene().Find("ShowFPS")->GetComponent<ShowFPS>();
    EXPECT_FALSE(fps->enabled()) << "off on the desktop until F3";
    input_->InjectKeyDown(engine::Key::F3);
    input_->InjectKeyUp(engine::Key::F3);
    Frames(2);
    EXPECT_TRUE(fps->enabled());
    // Starting from 0 makes the next value predictable: one frame of 1/60 second enters the
    // smoothed time with a weight of a tenth, giving about 0.00167.
    fps->deltaTime = 0;
    Frames(1);
    EXPECT_NEAR(fps->deltaTime, 0.1f / 60, 1e-6f);

    engine::GameObject& drift = scene().CreateObject("Drift");
    drift.transform().SetPosition({1, 2, 3});
    drift.AddComponent<menus::Test>();
    // From y = 2, 4.5 seconds at one unit a second reach 6.5, still inside the lifetime. The 0.6
    // seconds after that make 5.1 and pass its end.
    Seconds(4.5);
    // The object is looked up before the reference is used, since it removes itself. After the
    // final wait the reference may no longer be touched, so the last check goes by name.
    ASSERT_EQ(scene().Find("Drift"), &drift);
    EXPECT_NEAR(drift.transform().position().y, 2 + 4.5f, 0.05f) << "one unit a second along its up axis";
    Seconds(0.6);
    EXPECT_EQ(scene().Find("Drift"), nullptr) << "gone after five seconds";
}

}  // namespace
}  // namespace menus
