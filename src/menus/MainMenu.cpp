#include "menus/MainMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Label.h"
#include "gameplay/Circle.h"
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"
#include "services/BridgeController.h"

namespace menus {

MainMenu* MainMenu::instance_ = nullptr;

using gameplay::Func;

namespace {
void SetText(engine::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}
void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void MainMenu::Awake() { instance_ = this; }

void MainMenu::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void MainMenu::Start() {
    SetCoin(0);
    ShowBest();
    CheckIfEnoughMoneyToBuyKnife();
    if (auto* bridge = Tessaro::Bridge::BridgeController::instance) bridge->ShowBannerAd();
}

void MainMenu::Update() {
    if (Coin_ && Func::instance) {
        const std::string text = std::to_string(Func::instance->Coin());
        if (Coin_->text() != text) Coin_->SetText(text);
    }
}

void MainMenu::ShowBest() {
    if (!Func::instance) return;
    const Func& f = *Func::instance;
    using engine::Localization;
    SetText(TxtBestStage_, Localization::Get("Stage") + ": " + std::to_string(f.StageBest()));
    SetText(TxtBestScore_, Localization::Get("Best") + ": " + std::to_string(f.ScoreBest()));
    SetText(TxtBestLevel_, Localization::Get("Level") + ": " + std::to_string(f.LevelCurrentModeChallenges()));
    SetText(TxtBestScoreChallennges_, Localization::Get("Score") + ": " + std::to_string(f.ScoreBestChallenges()));
}

void MainMenu::SetCoin(int coin) {
    if (Func::instance) Func::instance->SetCoin(Func::instance->Coin() + coin);
}

void MainMenu::SetEndGame(int stage, int score) {
    Func* f = Func::instance;
    if (!f || !gamePlay) return;
    using engine::Localization;
    if (gamePlay->ModeGame == gameplay::Mode::Normal) {
        SetText(TxtStageEndGame_, Localization::Get("Stage") + " " + std::to_string(stage));
        if (f->StageBest() < stage) {
            f->SetStageBest(stage);
            SetText(TxtBestStage_, Localization::Get("Stage") + ": " + std::to_string(stage));
        }
        if (f->ScoreBest() < score) {
            f->SetScoreBest(score);
            SetText(TxtBestScore_, Localization::Get("Best") + ": " + std::to_string(score));
        }
    } else {
        const std::string level = std::to_string(f->LevelCurrentModeChallenges());
        SetText(TxtStageEndGame_, Localization::Get("Level") + " " + level);
        SetText(TxtBestLevel_, Localization::Get("Level") + ": " + level);
        if (f->ScoreBestChallenges() < score) {
            f->SetScoreBestChallenges(score);
            SetText(TxtBestScoreChallennges_, Localization::Get("Score") + ": " + std::to_string(score));
        }
    }
    SetText(TxtScoreEndGame_, std::to_string(score));
}

// The shop buttons and the buy-coins tint arrive with the shop; there is nothing to refresh yet.
void MainMenu::CheckIfEnoughMoneyToBuyKnife() {}

void MainMenu::PlaySoundButton_() {
    if (Func::instance && Func::instance->Sound() == -1) return;
    if (audioSource_ && clickSound) audioSource_->PlayOneShot(clickSound);
}

void MainMenu::StartRun() {
    if (!dataReady || !gamePlay) {
        engine::Log::Error("Run not started: the game data failed its checks (see the log)");
        return;
    }
    SetActive(PnlGamePlay_, true);
    SetActive(PnlUIGamePlay_, true);
    SetActive(PnlUIMainMenu_, false);
    SetActive(PnlEndGame_, false);
    if (menuWheel) {
        menuWheel->ResetCircle();
        menuWheel = nullptr;
    }
    gamePlay->StartGame();
    PlaySoundButton_();
}

void MainMenu::PlayGame() {
    if (gamePlay) gamePlay->ModeGame = gameplay::Mode::Normal;
    StartRun();
    if (auto* bridge = Tessaro::Bridge::BridgeController::instance) bridge->ShowIntersitialAd();
}

void MainMenu::PlayGameChallenges() {
    if (gamePlay) gamePlay->ModeGame = gameplay::Mode::Challenges;
    StartRun();
    if (auto* bridge = Tessaro::Bridge::BridgeController::instance) bridge->ShowIntersitialAd();
}

void MainMenu::ReplayGame() { StartRun(); }

void MainMenu::BackHome() {
    if (auto* bridge = Tessaro::Bridge::BridgeController::instance) bridge->ShowIntersitialAd();
    SetActive(PnlEndGame_, false);
    SetActive(PnlGamePlay_, false);
    SetActive(PnlUIGamePlay_, false);
    SetActive(PnlUIMainMenu_, true);
    PlaySoundButton_();
    ShowBest();
}

void MainMenu::ShowShopKnife() {
    if (!PnlShopKnife_) PnlShopKnife_ = scene().Find("PnlShopKnife");
    if (!PnlShopKnife_) {
        engine::Log::Warn("ShowShopKnife: the scene has no knife shop panel");
        return;
    }
    if (PnlShopKnife_->activeSelf()) {
        if (auto* bridge = Tessaro::Bridge::BridgeController::instance) bridge->ShowIntersitialAd();
        PnlShopKnife_->SetActive(false);
    } else {
        PnlShopKnife_->SetActive(true);
    }
}

}  // namespace menus
