// The main menu's free coins: the timed gift, the daily bonus panel and the 50-coin video.
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/l10n/Localization.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "gameplay/Func.h"
#include "menus/DailyBonusRules.h"
#include "menus/MainMenu.h"
#include "menus/MenuTuning.h"
#include "services/BridgeController.h"

namespace menus {

using gameplay::Func;

// The stored number is the seconds still to wait, not a point in time, and it reads 0 when nothing
// has been stored yet.
float MainMenu::TimeGift() { return engine::Prefs::GetFloat("TimeGift", 0); }
void MainMenu::SetTimeGift(float seconds) { engine::Prefs::SetFloat("TimeGift", seconds); }

void MainMenu::WriteGiftTime(const std::string& text) {
    for (engine::Label* l : {TxtTimeGiftCountDown_, TxtTimeGiftCountDown2_})
        if (l) l->SetText(text);
}

// Runs the wait in one-second steps and keeps three things in step: the timer in gift_, both
// labels and the stored seconds. A timer that is ready from the start skips the loop, so the
// labels go straight to the ready text and the glow.
engine::Routine MainMenu::GiftTimeCoutDown_(float time) {
    for (engine::TweenColor* t : {TxtTimeGiftCountDownTween, TxtTimeGiftCountDown2Tween}) {
        if (!t) continue;
        t->ResetToBeginning();
        // The glow belongs to the ready state only, so it rests until the loop below has ended.
        t->SetEnabled(false);
        t->Sample(0, false);   // the label's own colour again, not where the glow stopped
    }
    gift_ = GiftTimer(time);
    WriteGiftTime(GiftTimer::TimeText(time));
    while (!gift_.ready()) {
        co_await engine::WaitSeconds{1};
        const float left = gift_.TickSecond();
        WriteGiftTime(GiftTimer::TimeText(left));
        // Stored on every tick, so that a quit loses no more than the second in progress.
        SetTimeGift(left);
    }
    WriteGiftTime(engine::Localization::Get("Ready"));
    for (engine::TweenColor* t : {TxtTimeGiftCountDownTween, TxtTimeGiftCountDown2Tween})
        if (t) t->SetEnabled(true);
    // GetGift refuses to run while this handle is set; clearing it is what opens the gift again.
    CoroGetGift_ = {};
}

engine::Routine MainMenu::ShowPnlGift() {
    if (PnlGift_) PnlGift_->SetActive(true);
    if (EffectGetCoin_) EffectGetCoin_->Play();
    co_await engine::WaitSeconds{tuning::kGiftPanelSeconds};
    if (PnlGift_) PnlGift_->SetActive(false);
}

void MainMenu::GetGift() {
    if (CoroGetGift_) return;
    StartRoutine(ShowPnlGift());
    const std::optional<int> coins = gift_.Collect(random);
    if (!coins) return;
    // SetCoin takes a change, not a new balance: the shop's draw passes a negative price to the
    // same method.
    SetCoin(*coins);
    if (TxtGiftCoin_) TxtGiftCoin_->SetText("+" + std::to_string(*coins));
    if (PnlGiftAudio && giftSound && Func::instance && Func::instance->Sound() == 1)
        PnlGiftAudio->PlayOneShot(giftSound);
    // Stored at once: stored only by the countdown's first tick, a quit within that second
    // would leave the old time and make the gift ready again at the next launch.
    SetTimeGift(gift_.secondsLeft());
    CoroGetGift_ = StartRoutine(GiftTimeCoutDown_(gift_.secondsLeft()));
    PlaySoundButton_();
}

void MainMenu::ShowDailyBonus() {
    Func* f = Func::instance;
    if (!f) return;
    const DailyOpening d = DecideDailyOpening(f->CountDaily(), f->DayLast(), today);
    if (!d.open) {
        // The text effect and the panel take turns: it shows when no panel opens, hides while one
        // is up, and returns through UnActiveDailyBonus_.
        if (EffectShowTextGame_) EffectShowTextGame_->SetActive(true);
        return;
    }
    f->SetDayLast(d.dayLast);
    f->SetCountDaily(d.countDaily);
    if (PnlDailyBonus_) PnlDailyBonus_->SetActive(true);
    if (EffectShowTextGame_) EffectShowTextGame_->SetActive(false);
    if (SpriteCoc_) SpriteCoc_->SetFillAmount(d.fill);
}

void MainMenu::UnActiveDailyBonus_() {
    if (PnlDailyBonus_) PnlDailyBonus_->SetActive(false);
    if (EffectShowTextGame_) EffectShowTextGame_->SetActive(true);
}

void MainMenu::Cong50Coin() {
    PlaySoundButton_();
    if (auto* bridge = Tessaro::Bridge::BridgeController::instance)
        bridge->ShowRewardedAd([] {
            engine::Log::Info("Reward 50");
            // The menu is looked up when the reward arrives rather than captured at the click,
            // because the scene may have changed while the video ran.
            if (MainMenu* menu = MainMenu::instance_) menu->SetCoin(tuning::kVideoCoins);
        });
}

}  // namespace menus
