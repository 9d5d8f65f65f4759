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
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"
#include "gameplay/MenuLink.h"
#include "services/BridgeController.h"

namespace gameplay {

namespace {
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kBossRed = engine::Color::Hex(0xe53935);
Tessaro::Bridge::BridgeController* Bridge() { return Tessaro::Bridge::BridgeController::instance; }

void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
void Restart(engine::Tween* tween) {
    if (!tween) return;
    tween->ResetToBeginning();
    tween->SetEnabled(true);
}
}  // namespace

// --- loss and continue ---------------------------------------------------------------------

void GamePlayCTl::Lose() {
    if (IsContinue_) {
        IsContinue_ = false;
        CoroTimeCoutDown_ = StartRoutine(TimeCountDown_());
    } else {
        Invoke([this] { ShowPnlEndGame(); }, 0.5f);
    }
}

engine::Routine GamePlayCTl::TimeCountDown_() {
    float time = 13;
    co_await engine::WaitSeconds{0.5f};
    SetActive(PnlContinue_, true);
    SetActive(BtnNoThank_, false);
    const float step = 1.0f / (time * 2);
    if (CircleCountDown_) CircleCountDown_->SetFillAmount(1);
    if (TxtScoreNow_) TxtScoreNow_->SetText("[b]" + std::to_string(Score));
    while (true) {
        if (time <= 0) {
            CoroTimeCoutDown_ = {};
            ShowPnlEndGame();
            co_return;
        }
        co_await engine::WaitSeconds{0.5f};
        time -= 0.5f;
        if (time == 11) SetActive(BtnNoThank_, true);
        PlaySound(time == float(int(time)) ? SoundTik_ : SoundTok_);
        if (CircleCountDown_) CircleCountDown_->SetFillAmount(CircleCountDown_->fillAmount() - step);
    }
}

void GamePlayCTl::ShowPnlEndGame() {
    SetActive(PnlEndGame_, true);
    SetActive(PnlContinue_, false);
    ++runsEnded;
    if (mainMenu) {
        mainMenu->SetEndGame(Stage_, Score);
        mainMenu->CheckIfEnoughMoneyToBuyKnife();
    }
    if (auto* bridge = Bridge()) bridge->ShowIntersitialAd();
}

void GamePlayCTl::NoThank() {
    if (CoroTimeCoutDown_) StopRoutine(CoroTimeCoutDown_);
    CoroTimeCoutDown_ = {};
    ShowPnlEndGame();
    if (mainMenu) mainMenu->PlaySoundButton_();
}

void GamePlayCTl::WacthVideoToContinue() {
    if (auto* bridge = Bridge()) bridge->ShowRewardedAd([this] { ContinueReward(); });
    if (mainMenu) mainMenu->PlaySoundButton_();
}

void GamePlayCTl::ContinueReward() {
    // Only while the offer is on the screen: a reward arriving after the run ended (its results
    // are written) or a second one would bring a knife back behind the end panel or into a hand
    // that holds one.
    if (!PnlContinue_ || !PnlContinue_->activeInHierarchy()) {
        engine::Log::Warn("Continue reward arrived with no continue offer open; ignored");
        return;
    }
    HeathBar += 1;
    SetHeathKnifeBar(HeathBar);
    if (CoroTimeCoutDown_) StopRoutine(CoroTimeCoutDown_);
    CoroTimeCoutDown_ = {};
    SetActive(PnlContinue_, false);
    InstantiateKnife();
}

// --- boss ------------------------------------------------------------------------------------

void GamePlayCTl::BossDefeated_() {
    bossSequence_ = true;
    PlaySound(SoundBossDf_);
    if (tweenPositionKnifeDefeated_) {
        tweenPositionKnifeDefeated_->gameObject().SetActive(true);
        tweenPositionKnifeDefeated_->from = {-469, 1049, 0};
        tweenPositionKnifeDefeated_->to = {-73, 362, 0};
        Restart(tweenPositionKnifeDefeated_);
    }
    if (tweenLettersKnifeDefeated_) {
        tweenLettersKnifeDefeated_->gameObject().SetActive(true);
        Restart(tweenLettersKnifeDefeated_);
    }
    StartRoutine(enableBossDefeated());
    Invoke([this] { ActivePnlBossDF_(); }, 2.5f);
}

engine::Routine GamePlayCTl::enableBossDefeated() {
    co_await engine::WaitSeconds{1.2f};
    if (tweenLettersKnifeDefeated_) tweenLettersKnifeDefeated_->gameObject().SetActive(false);
    if (tweenPositionKnifeDefeated_) {
        tweenPositionKnifeDefeated_->from = {-73, 362, 0};
        tweenPositionKnifeDefeated_->to = {544, -707, 0};
        Restart(tweenPositionKnifeDefeated_);
    }
}

void GamePlayCTl::ActivePnlBossDF_() {
    SetActive(PnlBossDF_, true);
    multiplierPaid_ = false;
    engine::Random& random = scene().random();
    CoinUCanGet_ = random.Range(5, 8);
    if (TxtCoinUGet_) TxtCoinUGet_->SetText(engine::Localization::Get("You got") + " " + std::to_string(CoinUCanGet_));
    if (mainMenu) mainMenu->SetCoin(CoinUCanGet_);
    XCoin_ = random.Range(2, 4);
    if (TxtXCoin_) TxtXCoin_->SetText("X" + std::to_string(XCoin_) + " " + engine::Localization::Get("Coins"));
    SetActive(BtnXCoin, true);
}

void GamePlayCTl::XCoinWatchVideo() {
    if (auto* bridge = Bridge()) bridge->ShowRewardedAd([this] { XCoinReward(); });
}

void GamePlayCTl::XCoinReward() {
    if (multiplierPaid_) {
        engine::Log::Warn("Multiplier reward for this boss already paid; ignored");
        return;
    }
    multiplierPaid_ = true;
    SetActive(BtnXCoin, false);
    if (mainMenu) mainMenu->SetCoin(CoinUCanGet_ * XCoin_);
    SetActive(PnlBossDF_, false);
    // Paid after the player already went on: the coins count, the column moves only once.
    if (!bossSequence_) {
        engine::Log::Warn("Multiplier reward arrived after the boss panel was left; coins paid only");
        return;
    }
    bossSequence_ = false;
    StartDelayNextTurn(0);
}

void GamePlayCTl::ContinueBossDF() {
    if (auto* bridge = Bridge()) bridge->ShowIntersitialAd();
    SetActive(PnlBossDF_, false);
    bossSequence_ = false;
    StartDelayNextTurn(0);
}

void GamePlayCTl::EffectBossFight() {
    PlaySound(SoundBossFi_);
    for (engine::TweenPosition* t : tweenPositionsTxt) {
        if (!t) continue;
        t->gameObject().SetActive(true);
        Restart(t);
    }
    for (std::size_t i = 0; i < LeftRighttweenPositions.size(); ++i) {
        engine::TweenPosition* position = LeftRighttweenPositions[i];
        if (!position) continue;
        if (i == 0) {
            position->from = {599, 310, 0};
            position->to = {-7.900097f, 93.9f, 0};
        } else if (i == 1) {
            position->from = {-599, 310, 0};
            position->to = {9, 82.00001f, 0};
        }
        position->gameObject().SetActive(true);
        engine::TweenRotation* rotation = i < LeftRighttweenRotation.size() ? LeftRighttweenRotation[i] : nullptr;
        engine::TweenScale* scale = i < LeftRighttweenScale.size() ? LeftRighttweenScale[i] : nullptr;
        position->ResetToBeginning();
        if (rotation) rotation->ResetToBeginning();
        if (scale) scale->ResetToBeginning();
        if (rotation) rotation->SetEnabled(true);
        if (scale) scale->SetEnabled(true);
        position->SetEnabled(true);
    }
    StartRoutine(UnEnable_());
}

engine::Routine GamePlayCTl::UnEnable_() {
    co_await engine::WaitSeconds{2.5f};
    for (engine::TweenPosition* t : tweenPositionsTxt)
        if (t) t->gameObject().SetActive(false);
    for (engine::TweenPosition* t : LeftRighttweenPositions)
        if (t) t->gameObject().SetActive(false);
}

// --- knife bars --------------------------------------------------------------------------------

void GamePlayCTl::CollectBarCells() {
    auto collect = [](engine::GameObject* grid, std::vector<engine::Sprite*>& out) {
        if (!grid) return;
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
            cell->transform().SetLocalScale({0.25f, 0.25f, 0});
        }
}

namespace {
/// Shows the last `count` cells and hides the rest; a count beyond the cells shows them all.
void ShowLastCells(const std::vector<engine::Sprite*>& cells, int count) {
    const int n = int(cells.size());
    const int first = n - std::clamp(count, 0, n);
    for (int i = 0; i < n; ++i) cells[std::size_t(i)]->gameObject().SetActive(i >= first);
}
}  // namespace

void GamePlayCTl::SetHeathKnifeBar(int Heath) { ShowLastCells(AllKnifeBar_, Heath); }
void GamePlayCTl::SetHeathDFBar(int heath) { ShowLastCells(AllKnifeBarDF_, heath); }

// --- stage dots ----------------------------------------------------------------------------------

namespace {
engine::Sprite* DotSprite(engine::GameObject* dot) { return dot ? dot->GetComponent<engine::Sprite>() : nullptr; }
}  // namespace

void GamePlayCTl::ResetDot() {
    for (std::size_t i = 1; i <= 3 && i < AllDots_.size(); ++i)
        if (auto* s = DotSprite(AllDots_[i])) s->SetSpriteName("Dot");
    if (AllDots_.size() > 4) {
        if (auto* s = DotSprite(AllDots_[4])) s->SetColor(kWhite);
        AllDots_[4]->transform().SetLocalPosition({120, 0, 0});
    }
    for (engine::GameObject* dot : AllDots_) SetActive(dot, true);
    if (TxtStage_) TxtStage_->SetColor(kWhite);
}

void GamePlayCTl::MarkDots(int finishedTurn) {
    if (AllDots_.size() < 5) return;
    if (finishedTurn <= 3) {
        engine::GameObject* dot = AllDots_[std::size_t(std::max(0, finishedTurn))];
        if (auto* s = DotSprite(dot)) s->SetSpriteName("DotDone");
        Restart(dot->GetComponent<engine::TweenScale>());
        return;
    }
    engine::GameObject* boss = AllDots_[4];
    if (auto* s = DotSprite(boss)) s->SetColor(kBossRed);
    Restart(boss->GetComponent<engine::TweenScale>());
    if (auto* move = boss->GetComponent<engine::TweenPosition>()) {
        move->from = {120, 0, 0};
        move->to = {50, 0, 0};
        Restart(move);
    }
    for (std::size_t i = 0; i < 4; ++i) SetActive(AllDots_[i], false);
}

void GamePlayCTl::WrapDots() {
    if (AllDots_.size() < 5) return;
    for (std::size_t i = 1; i <= 3; ++i)
        if (auto* s = DotSprite(AllDots_[i])) s->SetSpriteName("Dot");
    if (auto* s = DotSprite(AllDots_[4])) s->SetColor(kWhite);
    for (engine::GameObject* dot : AllDots_) SetActive(dot, true);
    if (TxtStage_) TxtStage_->SetColor(kWhite);
    if (auto* move = AllDots_[4]->GetComponent<engine::TweenPosition>()) {
        move->from = {50, 0, 0};
        move->to = {120, 0, 0};
        Restart(move);
    }
}

}  // namespace gameplay
