// The end of a run (continue offer, countdown, end panel), the boss turns (intro, banner, boss
// panel) and the run's heads-up display (knife bars, stage dots).
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/l10n/Localization.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiActions.h"
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"
#include "gameplay/GameplayTuning.h"
#include "gameplay/MenuLink.h"
#include "services/BridgeController.h"

namespace gameplay {

namespace {
// Null when no bridge instance exists, so callers test the result and carry on without the ad.
Tessaro::Bridge::BridgeController* Bridge() { return Tessaro::Bridge::BridgeController::instance; }

// Rewinding comes before enabling so that a tween that has already played starts again from its
// beginning. Callers that reuse one tween for several moves set its `from` and `to` first.
void Restart(engine::Tween& tween) {
    tween.ResetToBeginning();
    tween.SetEnabled(true);
}
}  // namespace

// The strings are the lookup keys and must match the layouts letter for letter, including the
// spelling of "WacthVideoToContinue". The handlers capture `this`, so the controller has to
// outlive their registration.
void GamePlayCTl::BindActions(engine::UiActions& actions) {
    actions.Add({{"NoThank", [this] { NoThank(); }},
                 {"WacthVideoToContinue", [this] { WacthVideoToContinue(); }},
                 {"XCoinWatchVideo", [this] { XCoinWatchVideo(); }},
                 {"ContinueBossDF", [this] { ContinueBossDF(); }}});
}

// --- loss and continue ---------------------------------------------------------------------

void GamePlayCTl::Lose() {
    // The routine handle is kept because both answers to the offer, declining and the video
    // reward, must be able to stop the countdown. With no offer left, the end panel follows after
    // 0.5 s of game time.
    if (rules.Lose() == RunRules::Loss::OfferContinue)
        CoroTimeCoutDown_ = StartRoutine(TimeCountDown_());
    else
        Invoke([this] { ShowPnlEndGame(); }, RunTuning::kEndPanelDelay);
}

engine::Routine GamePlayCTl::TimeCountDown_() {
    ContinueCountdown countdown;
    co_await engine::WaitSeconds{ContinueCountdown::kOpenDelay};
    PnlContinue_->SetActive(true);
    BtnNoThank_->SetActive(false);
    CircleCountDown_->SetFillAmount(countdown.fill());
    TxtScoreNow_->SetText("[b]" + std::to_string(Score));
    while (true) {
        // Tested before the wait, so the end panel opens right after the step that finishes the
        // countdown, without another kStep of delay.
        if (countdown.finished()) {
            // The handle is cleared first because the routine is ending by itself; a stale handle
            // would make a later decline or reward try to stop it again.
            CoroTimeCoutDown_ = {};
            ShowPnlEndGame();
            co_return;
        }
        co_await engine::WaitSeconds{ContinueCountdown::kStep};
        const ContinueCountdown::Step step = countdown.Advance();
        // The decline button was hidden when the panel opened and appears only once the countdown
        // reports this step.
        if (step.showDecline) BtnNoThank_->SetActive(true);
        PlaySound(step.wholeSecond ? SoundTik_ : SoundTok_);
        CircleCountDown_->SetFillAmount(step.fill);
    }
}

// Reached from three places: a loss without an offer, the countdown running out, and the decline
// button. The continue panel is closed in each case, which also makes ContinueReward ignore a
// reward that arrives later.
void GamePlayCTl::ShowPnlEndGame() {
    PnlEndGame_->SetActive(true);
    PnlContinue_->SetActive(false);
    rules.EndRun();
    mainMenu->SetEndGame(Stage_, Score);
    mainMenu->CheckIfEnoughMoneyToBuyKnife();
    if (auto* bridge = Bridge()) bridge->ShowIntersitialAd();
}

void GamePlayCTl::NoThank() {
    // Without this stop the countdown would run on and call ShowPnlEndGame a second time,
    // recording the run's results twice.
    if (CoroTimeCoutDown_) StopRoutine(CoroTimeCoutDown_);
    CoroTimeCoutDown_ = {};
    ShowPnlEndGame();
    mainMenu->PlaySoundButton_();
}

void GamePlayCTl::WacthVideoToContinue() {
    // The tap itself changes nothing in the run: the panel stays open and the countdown is not
    // stopped here. Only the reward callback continues the run, and without a bridge just the
    // button sound plays.
    if (auto* bridge = Bridge()) bridge->ShowRewardedAd([this] { ContinueReward(); });
    mainMenu->PlaySoundButton_();
}

void GamePlayCTl::ContinueReward() {
    // Only while the offer is on the screen: a reward arriving after the run ended (its results
    // are written) or a second one would bring a knife back behind the end panel or into a hand
    // that holds one.
    if (!PnlContinue_->activeInHierarchy()) {
        engine::Log::Warn("Continue reward arrived with no continue offer open; ignored");
        return;
    }
    // Must precede the bar update, because `HeathBar` is a reference into `rules` and shows the
    // returned knife only after this call.
    rules.Continue();
    SetHeathKnifeBar(HeathBar);
    // A countdown left running would open the end panel in the middle of the continued run.
    if (CoroTimeCoutDown_) StopRoutine(CoroTimeCoutDown_);
    CoroTimeCoutDown_ = {};
    PnlContinue_->SetActive(false);
    InstantiateKnife();
}

// --- boss ------------------------------------------------------------------------------------

void GamePlayCTl::BossDefeated_() {
    // Timeline from here: the banner enters at 0 s, starts to leave at 1.2 s (enableBossDefeated),
    // and the boss panel opens at 2.5 s.
    rules.BossDefeated();
    PlaySound(SoundBossDf_);
    tweenPositionKnifeDefeated_->gameObject().SetActive(true);
    tweenPositionKnifeDefeated_->from = HudTuning::kBannerIn;
    tweenPositionKnifeDefeated_->to = HudTuning::kBannerRest;
    Restart(*tweenPositionKnifeDefeated_);
    tweenLettersKnifeDefeated_->gameObject().SetActive(true);
    Restart(*tweenLettersKnifeDefeated_);
    StartRoutine(enableBossDefeated());
    Invoke([this] { ActivePnlBossDF_(); }, RunTuning::kBossPanelDelay);
}

engine::Routine GamePlayCTl::enableBossDefeated() {
    co_await engine::WaitSeconds{RunTuning::kBannerSeconds};
    tweenLettersKnifeDefeated_->gameObject().SetActive(false);
    // The same tween carries the banner in and out, so its end points are rewritten before the
    // restart.
    tweenPositionKnifeDefeated_->from = HudTuning::kBannerRest;
    tweenPositionKnifeDefeated_->to = HudTuning::kBannerOut;
    Restart(*tweenPositionKnifeDefeated_);
}

void GamePlayCTl::ActivePnlBossDF_() {
    PnlBossDF_->SetActive(true);
    // Has to run before the lines below, since `CoinUCanGet_` and `XCoin_` are views of `rules`
    // and the labels would otherwise show the previous values.
    rules.OpenBossPanel(scene().random());
    TxtCoinUGet_->SetText(engine::Localization::Get("You got") + " " + std::to_string(CoinUCanGet_));
    mainMenu->SetCoin(CoinUCanGet_);
    TxtXCoin_->SetText("X" + std::to_string(XCoin_) + " " + engine::Localization::Get("Coins"));
    BtnXCoin->SetActive(true);
}

void GamePlayCTl::XCoinWatchVideo() {
    if (auto* bridge = Bridge()) bridge->ShowRewardedAd([this] { XCoinReward(); });
}

void GamePlayCTl::XCoinReward() {
    // An empty result means this boss's multiplier was already paid, so a repeated reward neither
    // adds coins nor moves the column.
    const std::optional<RunRules::MultiplierPay> pay = rules.PayMultiplier();
    if (!pay) {
        engine::Log::Warn("Multiplier reward for this boss already paid; ignored");
        return;
    }
    BtnXCoin->SetActive(false);
    mainMenu->SetCoin(pay->coins);
    PnlBossDF_->SetActive(false);
    // Paid after the player already went on: the coins count, the column moves only once.
    if (!pay->moveOn) {
        engine::Log::Warn("Multiplier reward arrived after the boss panel was left; coins paid only");
        return;
    }
    StartDelayNextTurn(0);
}

void GamePlayCTl::ContinueBossDF() {
    if (auto* bridge = Bridge()) bridge->ShowIntersitialAd();
    PnlBossDF_->SetActive(false);
    // Tells the rules that the player has moved on, so that a multiplier reward arriving later
    // pays coins without advancing the column again.
    rules.LeaveBossPanel();
    StartDelayNextTurn(0);
}

void GamePlayCTl::EffectBossFight() {
    PlaySound(SoundBossFi_);
    for (engine::TweenPosition* t : tweenPositionsTxt) {
        t->gameObject().SetActive(true);
        Restart(*t);
    }
    // The pieces' paths (from the right, index 0, and from the left, index 1) are the screen
    // layout's.
    for (std::size_t i = 0; i < LeftRighttweenPositions.size(); ++i) {
        // The three lists are parallel: index i must be the same piece in each, and the rotation
        // and scale lists need at least as many entries as the position list.
        engine::TweenPosition& position = *LeftRighttweenPositions[i];
        engine::TweenRotation& rotation = *LeftRighttweenRotation[i];
        engine::TweenScale& scale = *LeftRighttweenScale[i];
        position.gameObject().SetActive(true);
        position.ResetToBeginning();
        rotation.ResetToBeginning();
        scale.ResetToBeginning();
        rotation.SetEnabled(true);
        scale.SetEnabled(true);
        position.SetEnabled(true);
    }
    StartRoutine(UnEnable_());
}

engine::Routine GamePlayCTl::UnEnable_() {
    co_await engine::WaitSeconds{RunTuning::kIntroSeconds};
    for (engine::TweenPosition* t : tweenPositionsTxt) t->gameObject().SetActive(false);
    for (engine::TweenPosition* t : LeftRighttweenPositions) t->gameObject().SetActive(false);
}

// --- knife bars --------------------------------------------------------------------------------

void GamePlayCTl::CollectBarCells() {
    // Cells are appended in child order, which decides which ones ShowLastCells treats as last;
    // children without a Sprite are skipped. A second call would add every cell twice, hence the
    // emptiness test in SetSpriteKnifeBar.
    auto collect = [](engine::GameObject* grid, std::vector<engine::Sprite*>& out) {
        for (engine::Transform* child : grid->transform().children())
            if (auto* sprite = child->gameObject().GetComponent<engine::Sprite>()) out.push_back(sprite);
    };
    collect(GridParent_, AllKnifeBar_);
    collect(GridParentDF_, AllKnifeBarDF_);
}

void GamePlayCTl::SetSpriteKnifeBar(const std::string& nameSprite) {
    if (AllKnifeBar_.empty()) CollectBarCells();
    for (auto* cells : {&AllKnifeBar_, &AllKnifeBarDF_})
        for (engine::Sprite* cell : *cells) {
            cell->SetSpriteName(nameSprite);
            cell->MakePixelPerfect();
            cell->transform().SetLocalScale({HudTuning::kBarCellScale, HudTuning::kBarCellScale, 0});
        }
}

namespace {
/// Shows the last `count` cells and hides the rest; a count beyond the cells shows them all.
void ShowLastCells(const std::vector<engine::Sprite*>& cells, int count) {
    const int n = int(cells.size());
    // With 10 cells and a count of 3, `first` is 7 and cells 7 to 9 show. A count of 12 is clamped
    // to 10 and shows all; zero or less hides all. An uncollected, empty bar is left alone.
    const int first = n - std::clamp(count, 0, n);
    for (int i = 0; i < n; ++i) cells[std::size_t(i)]->gameObject().SetActive(i >= first);
}
}  // namespace

void GamePlayCTl::SetHeathKnifeBar(int Heath) { ShowLastCells(AllKnifeBar_, Heath); }
void GamePlayCTl::SetHeathDFBar(int heath) { ShowLastCells(AllKnifeBarDF_, heath); }

// --- stage dots ----------------------------------------------------------------------------------

namespace {
engine::Sprite& DotSprite(engine::GameObject* dot) { return *dot->GetComponent<engine::Sprite>(); }
}  // namespace

void GamePlayCTl::ResetDot() {
    for (std::size_t i = 1; i <= 3; ++i) DotSprite(AllDots_[i]).SetSpriteName("Dot");
    DotSprite(AllDots_[4]).SetColor(labelColor);
    // Places the boss dot at x 120 at once, whereas WrapDots slides it there.
    AllDots_[4]->transform().SetLocalPosition(HudTuning::kBossDotRest);
    for (engine::GameObject* dot : AllDots_) dot->SetActive(true);
    TxtStage_->SetColor(labelColor);
}

void GamePlayCTl::MarkDots(int finishedTurn) {
    if (finishedTurn <= 3) {
        // Turns 0 to 3 map directly to dots 0 to 3, and a negative turn falls back to dot 0.
        // Anything above 3 takes the boss branch below.
        engine::GameObject* dot = AllDots_[std::size_t(std::max(0, finishedTurn))];
        DotSprite(dot).SetSpriteName("DotDone");
        Restart(*dot->GetComponent<engine::TweenScale>());
        return;
    }
    engine::GameObject* boss = AllDots_[4];
    DotSprite(boss).SetColor(bossColor);
    Restart(*boss->GetComponent<engine::TweenScale>());
    auto& move = *boss->GetComponent<engine::TweenPosition>();
    // The boss dot slides from x 120 to x 50 while the four ordinary dots disappear; WrapDots
    // plays the same tween in reverse.
    move.from = HudTuning::kBossDotRest;
    move.to = HudTuning::kBossDotBoss;
    Restart(move);
    for (std::size_t i = 0; i < 4; ++i) AllDots_[i]->SetActive(false);
}

void GamePlayCTl::WrapDots() {
    // Only dots 1 to 3 get their plain sprite back; dot 0 keeps the one it has.
    for (std::size_t i = 1; i <= 3; ++i) DotSprite(AllDots_[i]).SetSpriteName("Dot");
    DotSprite(AllDots_[4]).SetColor(labelColor);
    for (engine::GameObject* dot : AllDots_) dot->SetActive(true);
    TxtStage_->SetColor(labelColor);
    auto& move = *AllDots_[4]->GetComponent<engine::TweenPosition>();
    move.from = HudTuning::kBossDotBoss;
    move.to = HudTuning::kBossDotRest;
    Restart(move);
}

}  // namespace gameplay
