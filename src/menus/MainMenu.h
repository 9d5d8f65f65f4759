#pragma once
// MainMenu: owns the game's screens and moves the player between them. This first form holds
// only what a run needs: the start panel with its Play and Challenges buttons, the moves into a
// run and back home, the end-of-run results and best values, the coin adder through which every
// coin change goes, and the click sound. The settings, shop, gift, daily bonus, VIP and
// remove-ads screens, and the SDK switches, are added to this same class by the menu work.
//
// Single instance (`instance_`), set when it wakes. The scene builder fills the references.
// Main thread only.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "gameplay/MenuLink.h"

namespace engine {
class AudioSource;
class GameObject;
class Label;
}  // namespace engine

namespace gameplay {
class Circle;
class GamePlayCTl;
}  // namespace gameplay

namespace menus {

class MainMenu : public engine::Component, public gameplay::MenuLink {
public:
    static MainMenu* instance_;

    engine::GameObject* PnlUIMainMenu_ = nullptr;   ///< the start screen
    /// The play field's own panel. Optional: the world keeps running under the menu so that
    /// the pool's timed returns are never cut short.
    engine::GameObject* PnlGamePlay_ = nullptr;
    engine::GameObject* PnlUIGamePlay_ = nullptr;   ///< the run's heads-up display
    engine::GameObject* PnlEndGame_ = nullptr;
    engine::Label* TxtStageEndGame_ = nullptr;
    engine::Label* TxtScoreEndGame_ = nullptr;
    engine::Label* TxtBestStage_ = nullptr;
    engine::Label* TxtBestScore_ = nullptr;
    engine::Label* TxtBestLevel_ = nullptr;
    engine::Label* TxtBestScoreChallennges_ = nullptr;
    engine::Label* Coin_ = nullptr;                 ///< the coin counter
    /// The knife shop's panel; found by its name "PnlShopKnife" when not set.
    engine::GameObject* PnlShopKnife_ = nullptr;
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClipPtr clickSound;
    gameplay::GamePlayCTl* gamePlay = nullptr;
    /// A wheel turning behind the start screen until the first run begins (optional).
    gameplay::Circle* menuWheel = nullptr;
    /// False when the game data failed its checks: runs are refused (logged) rather than started.
    bool dataReady = true;

    void Awake() override;
    void OnDestroy() override;
    /// Shows the best values and coins once the scene is built.
    void Start() override;
    /// Writes the coin counter.
    void Update() override;

    // gameplay::MenuLink
    void SetEndGame(int stage, int score) override;
    void SetCoin(int coin) override;
    void CheckIfEnoughMoneyToBuyKnife() override;
    void PlaySoundButton_() override;
    /// Called by the shop after a VIP purchase or re-lock; the VIP panel needs nothing then.
    void HidePnlVip() {}

    /// Button handlers.
    void PlayGame();
    void PlayGameChallenges();
    void ReplayGame();
    void BackHome();
    /// Opens the knife shop's panel, or closes it (with an interstitial).
    void ShowShopKnife();

private:
    void StartRun();
    void ShowBest();
};

}  // namespace menus
