#pragma once
// MainMenu: owns the game's screens and moves the player between them: the main menu, a run in
// either mode, the end panel, the settings, shop, VIP, gift and daily bonus panels. It keeps the
// coin counter, writes the end-of-run results and best values, plays the click sound, runs the
// gift countdown, opens the daily bonus when due, and turns menu buttons into calls on the
// studio bridge (ads, purchases, rating) and the SDK (exit dialog, pages, channel switches).
//
// A screen is a set of active panels (named in the README's automation section). The rules
// behind the handlers (best values, back key, interstitials, gift, daily bonus) are the plain
// types of MenuRules.h, GiftTimer.h and DailyBonusRules.h; this component applies their outcomes.
//
// Single instance (`instance_`), set when it wakes. The scene builder fills the references; any
// reference may be absent and is then skipped. Main thread only.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "gameplay/MenuLink.h"
#include "menus/GiftTimer.h"

namespace engine {
class AudioSource;
class GameObject;
class Label;
class ParticleSystem;
class Sprite;
class TweenColor;
class TweenPosition;
class TweenScale;
}  // namespace engine

namespace gameplay {
class Circle;
class GamePlayCTl;
}  // namespace gameplay

namespace menus {

class MainMenu : public engine::Component, public gameplay::MenuLink {
public:
    static MainMenu* instance_;

    // --- screens ---
    engine::GameObject* PnlUIMainMenu_ = nullptr;   ///< the main menu's UI root
    engine::GameObject* PnlGamePlay_ = nullptr;     ///< the play world (wheel, knives)
    engine::GameObject* PnlUIGamePlay_ = nullptr;   ///< the run's heads-up display
    engine::GameObject* BGGamePlay = nullptr;       ///< the play background
    engine::GameObject* PnlEndGame_ = nullptr;
    engine::GameObject* PnlSetting_ = nullptr;
    /// The knife shop's panel; found by its name "PnlShopKnife" at start when not set.
    engine::GameObject* PnlShopKnife_ = nullptr;
    engine::GameObject* PnlVip_ = nullptr;
    engine::TweenPosition* PnlVipTween = nullptr;   ///< the VIP panel's slide (canvas pixels)
    // --- gift and daily bonus ---
    engine::GameObject* PnlGift_ = nullptr;
    engine::AudioSource* PnlGiftAudio = nullptr;    ///< the gift panel's sound source
    engine::AudioClipPtr giftSound;
    engine::Label* TxtTimeGiftCountDown_ = nullptr;
    engine::Label* TxtTimeGiftCountDown2_ = nullptr;
    engine::TweenColor* TxtTimeGiftCountDownTween = nullptr;    ///< the "Ready" glow of the first label
    engine::TweenColor* TxtTimeGiftCountDown2Tween = nullptr;   ///< and of the second
    engine::Label* TxtGiftCoin_ = nullptr;
    engine::ParticleSystem* EffectGetCoin_ = nullptr;
    engine::GameObject* PnlDailyBonus_ = nullptr;
    engine::Sprite* SpriteCoc_ = nullptr;           ///< the daily progress fill
    // --- effects ---
    engine::GameObject* EffectUnderTitle_ = nullptr;    ///< hidden while settings or VIP are open
    engine::GameObject* EffectShowTextGame_ = nullptr;  ///< hidden while the daily bonus is open
    // --- labels and buttons ---
    engine::Label* Coin_ = nullptr;                 ///< the coin counter
    engine::Label* TxtBestStage_ = nullptr;
    engine::Label* TxtBestScore_ = nullptr;
    engine::Label* TxtBestLevel_ = nullptr;
    engine::Label* TxtBestScoreChallennges_ = nullptr;
    engine::Label* TxtStageEndGame_ = nullptr;
    engine::Label* TxtScoreEndGame_ = nullptr;
    std::vector<engine::TweenScale*> BtnShopKnife_;   ///< the shop buttons' invitation pulses
    engine::Sprite* SpriteBtnBuyCoins_ = nullptr;
    engine::GameObject* BtnRemoveAds1_ = nullptr;
    engine::GameObject* BtnRemoveAds2_ = nullptr;
    engine::GameObject* BtnHelp_ = nullptr;
    engine::GameObject* BtnMore_ = nullptr;
    engine::GameObject* BtnPrivacy_ = nullptr;
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClipPtr SoundButton_;              ///< the click sound
    gameplay::GamePlayCTl* GamePlayCTl_ = nullptr;
    /// A wheel turning where the run's wheel will stand, until the first run begins (optional).
    gameplay::Circle* menuWheel = nullptr;
    /// False when the game data failed its checks: runs are refused (logged) rather than started.
    bool dataReady = true;
    /// The random source of the gift's draw (the scene builder seeds it).
    engine::Random random{1};
    /// Today's day of the month as the device sees it (1 .. 31); the builder passes the local
    /// date, tests and --date a chosen one.
    int today = 1;

    /// The gift countdown's time left, stored under "TimeGift" (seconds).
    static float TimeGift();
    static void SetTimeGift(float seconds);

    void Awake() override;
    void OnDestroy() override;
    /// Shows coins and best values, starts the gift countdown, opens the daily bonus when due,
    /// hides bought remove-ads buttons, shows the SDK's page buttons, asks for the banner.
    void Start() override;
    /// The back key, then the coin counter.
    void Update() override;

    // gameplay::MenuLink
    void SetEndGame(int stage, int score) override;
    void SetCoin(int coin) override;
    void CheckIfEnoughMoneyToBuyKnife() override;
    void PlaySoundButton_() override;

    /// Hides the daily bonus panel and shows the title effect (after a claim).
    void UnActiveDailyBonus_();
    /// Does nothing; the shop calls it after a VIP purchase.
    void HidePnlVip() {}

    // --- button handlers ---
    void PlayGame();
    void PlayGameChallenges();
    void ReplayGame();
    void BackHome();
    void Setting();
    void ShowShopKnife();
    void ShowPnlVip();
    void UnShowPnlVip();
    void RemoveAds1();
    void RemoveAds2();
    void Rate();
    void Fb();
    void Cong50Coin();
    void GetGift();
    void ShowHelp();
    void MoreGames();
    void ShowPrivacy();
    void TopUp();
    /// Saves a screenshot for sharing, through the studio bridge (the settings panel's Share).
    void ShareGame();
    void Termofservices() {}
    void Policy() {}

    /// The gift's state: counting (a countdown runs) or ready.
    bool giftReady() const { return !CoroGetGift_; }
    /// Interstitials the menu has asked the bridge for since start.
    int interstitialsAsked() const { return interstitialsAsked_; }
    /// Exit dialogs the back key has opened since start.
    int exitDialogsOpened() const { return exitDialogs_; }

private:
    engine::Routine GiftTimeCoutDown_(float time);
    engine::Routine ShowPnlGift();
    void ShowDailyBonus();
    void WriteGiftTime(const std::string& text);
    void StartRun();
    void ShowBest();
    void AskInterstitial();
    bool AnyScreenOverMenu() const;

    GiftTimer gift_;
    engine::RoutineHandle CoroGetGift_;
    int interstitialsAsked_ = 0;
    int exitDialogs_ = 0;
};

}  // namespace menus
