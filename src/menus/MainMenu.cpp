/*
 * Switches the game's panels and carries results between the run, the stored profile in Func and
 * the menu labels. Start brings the menu in line with the profile, and Update then polls the back
 * key and the coin balance. The play handlers set the mode and go through StartRun, which swaps
 * the panels and starts the run; SetEndGame later records its outcome, and BackHome restores the
 * menu. Purchases change the profile only in their completions.
 */
#include "menus/MainMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"
#include "engine/l10n/Localization.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "gameplay/Circle.h"
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"
#include "menus/MenuRules.h"
#include "menus/MenuSdk.h"
#include "menus/MenuTuning.h"
#include "services/BridgeController.h"

namespace menus {

MainMenu* MainMenu::instance_ = nullptr;

using engine::Localization;
using gameplay::Func;
using Tessaro::Bridge::BridgeController;

namespace {
void SetText(engine::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}
void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
// Asks for the state in the hierarchy, so a panel switched on under an inactive parent counts as
// closed.
bool IsActive(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
}  // namespace

void MainMenu::Awake() { instance_ = this; }

void MainMenu::OnDestroy() {
    // The pointer is cleared only if it still names this object, so a menu that woke later keeps
    // its registration.
    if (instance_ == this) instance_ = nullptr;
}

void MainMenu::Start() {
    instance_ = this;
    if (!PnlShopKnife_) PnlShopKnife_ = scene().Find("PnlShopKnife");
    // Adding 0 writes the stored balance back unchanged.
    SetCoin(0);
    const auto handle = StartRoutine(GiftTimeCoutDown_(TimeGift()));
    // A countdown that starts at 0 or less ends before StartRoutine returns.
    CoroGetGift_ = gift_.ready() ? engine::RoutineHandle{} : handle;
    ShowBest();
    CheckIfEnoughMoneyToBuyKnife();
    ShowDailyBonus();
    if (Func::instance) {
        // A stored 1 means bought; the purchase completions below write the same value.
        if (Func::instance->RemoveAds1() == 1) SetActive(BtnRemoveAds1_, false);
        if (Func::instance->RemoveAds2() == 1) SetActive(BtnRemoveAds2_, false);
    }
    CheckIfEnoughMoneyToBuyKnife();
    SetActive(BtnHelp_, sdk::IsHelp());
    SetActive(BtnMore_, sdk::IsMore());
    // One button serves both pages, so either of them is enough to show it.
    SetActive(BtnPrivacy_, sdk::IsPrivacy() || sdk::IsProtocol());
    if (auto* bridge = BridgeController::instance) bridge->ShowBannerAd();
}

bool MainMenu::AnyScreenOverMenu() const {
    for (const engine::GameObject* go :
         {PnlEndGame_, PnlGamePlay_, PnlGift_, PnlShopKnife_, PnlDailyBonus_, PnlSetting_, PnlUIGamePlay_})
        if (IsActive(go)) return true;
    return false;
}

void MainMenu::Update() {
    // The back key opens the exit dialog only if the channel allows it and no listed screen is
    // open; the game quits from the dialog's callback, not here.
    if (engine::Input::Current().backPressed() && BackKeyOpensExit(sdk::GetChannel(), AnyScreenOverMenu())) {
        ++exitDialogs_;
        sdk::Exit([] { engine::PlatformServices::Current().Quit(); });
    }
    // SetCoin changes only the stored balance, so the counter follows it from here, whoever
    // changed it. Comparing the texts first keeps the label from being set again on frames where
    // nothing changed.
    if (Coin_ && Func::instance) {
        const std::string text = std::to_string(Func::instance->Coin());
        if (Coin_->text() != text) Coin_->SetText(text);
    }
}

void MainMenu::ShowBest() {
    if (!Func::instance) return;
    const Func& f = *Func::instance;
    SetText(TxtBestStage_, BestText(Localization::Get("Stage"), f.StageBest()));
    SetText(TxtBestScore_, BestText(Localization::Get("Best"), f.ScoreBest()));
    SetText(TxtBestScoreChallennges_, BestText(Localization::Get("Score"), f.ScoreBestChallenges()));
    SetText(TxtBestLevel_, BestText(Localization::Get("Level"), f.LevelCurrentModeChallenges()));
}

// Adds to the balance rather than replacing it: with 250 stored, SetCoin(100) stores 350.
void MainMenu::SetCoin(int coin) {
    if (Func::instance) Func::instance->SetCoin(Func::instance->Coin() + coin);
}

void MainMenu::SetEndGame(int stage, int score) {
    Func* f = Func::instance;
    if (!f || !GamePlayCTl_) return;
    // The old bests are copied before anything is stored, because RecordRunEnd needs them to tell
    // which values this run has beaten. Only beaten values are then written back, each with its
    // label.
    const BestValues before{f->StageBest(), f->ScoreBest(), f->ScoreBestChallenges(), f->LevelCurrentModeChallenges()};
    const RunEndRecord r = RecordRunEnd(GamePlayCTl_->ModeGame, stage, score, before);
    SetText(TxtStageEndGame_, Localization::Get(r.stageTerm) + " " + std::to_string(r.stageShown));
    if (r.stageBeaten) {
        f->SetStageBest(r.bests.stageBest);
        SetText(TxtBestStage_, BestText(Localization::Get("Stage"), r.bests.stageBest));
    }
    if (r.scoreBeaten) {
        f->SetScoreBest(r.bests.scoreBest);
        SetText(TxtBestScore_, BestText(Localization::Get("Best"), r.bests.scoreBest));
    }
    // In Challenges the level label is refreshed after every run, whether or not a best was
    // beaten; the level itself is not stored here.
    if (GamePlayCTl_->ModeGame == gameplay::Mode::Challenges)
        SetText(TxtBestLevel_, BestText(Localization::Get("Level"), r.bests.level));
    if (r.challengeScoreBeaten) {
        f->SetScoreBestChallenges(r.bests.scoreBestChallenges);
        SetText(TxtBestScoreChallennges_, BestText(Localization::Get("Score"), r.bests.scoreBestChallenges));
    }
    SetText(TxtScoreEndGame_, std::to_string(score));
}

void MainMenu::CheckIfEnoughMoneyToBuyKnife() {
    // The pulses are switched on whatever the balance is; only the tint below depends on the
    // coins.
    for (engine::TweenScale* t : BtnShopKnife_)
        if (t) t->SetEnabled(true);
    if (SpriteBtnBuyCoins_ && Func::instance) SpriteBtnBuyCoins_->SetColor(BuyCoinsTint(Func::instance->Coin()));
}

void MainMenu::PlaySoundButton_() {
    // A stored -1 means sound off; without a profile the click still plays.
    if (Func::instance && Func::instance->Sound() == -1) return;
    if (audioSource_ && SoundButton_) audioSource_->PlayOneShot(SoundButton_);
}

void MainMenu::AskInterstitial() {
    if (!MenuAsksInterstitial(sdk::IsOppo())) return;
    ++interstitialsAsked_;
    if (auto* bridge = BridgeController::instance) bridge->ShowIntersitialAd();
}

// --- screen flow ---------------------------------------------------------------------------------

void MainMenu::StartRun() {
    // Refusing before any panel is touched leaves the current screen as it was.
    if (!dataReady || !GamePlayCTl_) {
        engine::Log::Error("Run not started: the game data failed its checks (see the log)");
        return;
    }
    SetActive(PnlGamePlay_, true);
    SetActive(PnlUIGamePlay_, true);
    SetActive(PnlUIMainMenu_, false);
    SetActive(PnlEndGame_, false);
    // The menu's wheel stands where the run's wheel will appear, so it is reset before StartGame.
    // Clearing the pointer makes this happen once; later runs skip it.
    if (menuWheel) {
        menuWheel->ResetCircle();
        menuWheel = nullptr;
    }
    GamePlayCTl_->StartGame();
    PlaySoundButton_();
    SetActive(BGGamePlay, true);
}

void MainMenu::PlayGame() {
    // The mode must be set before StartRun, since StartGame is called inside it.
    if (GamePlayCTl_) GamePlayCTl_->ModeGame = gameplay::Mode::Normal;
    StartRun();
    AskInterstitial();
}

void MainMenu::PlayGameChallenges() {
    if (GamePlayCTl_) GamePlayCTl_->ModeGame = gameplay::Mode::Challenges;
    StartRun();
    AskInterstitial();
}

// Leaves ModeGame as the last run had it, so a replay stays in the same mode, and asks for no
// interstitial.
void MainMenu::ReplayGame() { StartRun(); }

void MainMenu::BackHome() {
    AskInterstitial();
    SetActive(PnlEndGame_, false);
    SetActive(PnlGamePlay_, false);
    SetActive(PnlUIGamePlay_, false);
    SetActive(PnlUIMainMenu_, true);
    PlaySoundButton_();
    SetActive(BGGamePlay, false);
    SetActive(EffectUnderTitle_, true);
}

void MainMenu::Setting() {
    // The same button opens and closes the panel. Only closing asks for an interstitial, and the
    // title effect is shown exactly when the panel is not.
    if (IsActive(PnlSetting_)) {
        AskInterstitial();
        SetActive(PnlSetting_, false);
        SetActive(EffectUnderTitle_, true);
    } else {
        SetActive(PnlSetting_, true);
        SetActive(EffectUnderTitle_, false);
    }
    PlaySoundButton_();
}

void MainMenu::ShowShopKnife() {
    // A second lookup, for a panel that was not found when the menu started.
    if (!PnlShopKnife_) PnlShopKnife_ = scene().Find("PnlShopKnife");
    if (!PnlShopKnife_) {
        engine::Log::Warn("ShowShopKnife: the scene has no knife shop panel");
        return;
    }
    if (IsActive(PnlShopKnife_)) {
        AskInterstitial();
        SetActive(PnlShopKnife_, false);
    } else {
        SetActive(PnlShopKnife_, true);
    }
}

void MainMenu::ShowPnlVip() {
    SetActive(PnlVip_, true);
    if (PnlVipTween) {
        // Both ends are written on every opening because UnShowPnlVip uses the same tween in the
        // opposite direction. The reset makes it play from its start again after an earlier slide.
        PnlVipTween->from = {0, tuning::kVipHiddenY, 0};
        PnlVipTween->to = {0, 0, 0};
        PnlVipTween->ResetToBeginning();
        PnlVipTween->SetEnabled(true);
    }
    PlaySoundButton_();
    SetActive(EffectUnderTitle_, false);
}

// Slides the panel back to its hidden height but leaves the object active; nothing here switches
// PnlVip_ off.
void MainMenu::UnShowPnlVip() {
    if (PnlVipTween) {
        PnlVipTween->from = {0, 0, 0};
        PnlVipTween->to = {0, tuning::kVipHiddenY, 0};
        PnlVipTween->ResetToBeginning();
        PnlVipTween->SetEnabled(true);
    }
    PlaySoundButton_();
    SetActive(EffectUnderTitle_, true);
}

// --- purchases, rating, pages ------------------------------------------------------------------------

void MainMenu::RemoveAds1() {
    PlaySoundButton_();
    if (auto* bridge = BridgeController::instance)
        bridge->PurchaseProduct("remove_ads_199", [this](const std::string&) {
            // Hiding the button serves this session; the stored flag lets Start hide it at the
            // next launch.
            SetActive(BtnRemoveAds1_, false);
            if (Func::instance) Func::instance->SetRemoveAds1(1);
        });
}

void MainMenu::RemoveAds2() {
    PlaySoundButton_();
    if (auto* bridge = BridgeController::instance)
        bridge->PurchaseProduct("remove_ads_299", [this](const std::string&) {
            SetActive(BtnRemoveAds2_, false);
            if (Func::instance) Func::instance->SetRemoveAds2(1);
        });
}

void MainMenu::Rate() {
    PlaySoundButton_();
    // The empty callback means that nothing in the menu depends on the rating's outcome.
    if (auto* bridge = BridgeController::instance) bridge->RateGame([] {});
}

void MainMenu::Fb() {
    if (auto* bridge = BridgeController::instance) bridge->ShowFacebook([] {});
    PlaySoundButton_();
}

void MainMenu::ShareGame() {
    PlaySoundButton_();
    if (auto* bridge = BridgeController::instance) bridge->ShareGame();
}

void MainMenu::ShowHelp() { sdk::OpenHelp(); }
void MainMenu::MoreGames() { sdk::OnMoreGames(); }
void MainMenu::ShowPrivacy() { sdk::OpenPrivacy(); }
void MainMenu::TopUp() { PlaySoundButton_(); }

}  // namespace menus
