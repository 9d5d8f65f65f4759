/*
 * Drives ad units from game calls and routes their events back to callbacks. Start reads the
 * purchase flag before anything else, because the Request functions test it, then makes and loads
 * the units. A show call first stores the caller's callbacks and then shows the unit; the unit's
 * events come back through the Handle functions, which call those slots and the public hooks.
 * Reward and close events of a rewarded video take one more step through a routine, and the
 * simulated video joins that same close path.
 */
#include "sdk/utils/AdsController.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlatformServices.h"   // the device language
#include "engine/storage/Prefs.h"
#include "sdk/api/BannerAd.h"
#include "sdk/api/FullScreenAd.h"
#include "sdk/api/InterstitialAd.h"
#include "sdk/api/RewardVideoAd.h"
#include "sdk/api/SdkProxy.h"
#include "sdk/utils/SdkProxyController.h"
#include "sdk/utils/SingleInstance.h"
#include "sdk/utils/Toast.h"

namespace Pivra::Utils {

namespace Log = engine::Log;

AdsController* AdsController::instance_ = nullptr;

namespace {

struct ToastText {
    const char* chinese;
    const char* english;
};
constexpr ToastText kNotReady{"广告暂未准备好", "Reward video ad is not ready yet"};
constexpr ToastText kRewarded{"恭喜获得奖励", "Rewarded"};

void ShowToastText(const ToastText& text) { Toast::ShowMessage(AdsController::IsChinese() ? text.chinese : text.english); }

// Subscribes `fn` (called with the event's argument record) to `event` of a unit.
template <class T, class Fn>
void On(Api::SdkEvent<T>& event, Fn fn) {
    // The lambda copies `fn`, since the subscription outlives this call. The sender is dropped:
    // each handler already knows its unit.
    event.Subscribe([fn](Api::Sender, const std::shared_ptr<const T>& args) { fn(args); });
}

}  // namespace

AdsController::AdsController() = default;

AdsController::~AdsController() { ReleaseSingleInstance(instance_, *this); }

// The whole string must equal "zh"; any other value selects the English text.
bool AdsController::IsChinese() { return engine::PlatformServices::SystemLanguage() == "zh"; }

void AdsController::Awake() { ClaimSingleInstance(instance_, *this); }

void AdsController::OnDestroy() { ReleaseSingleInstance(instance_, *this); }

void AdsController::Start() {
    // Must come before the requests, which test the flag. Only a stored 1 counts as purchased.
    isAdsPurchased = engine::Prefs::GetInt(kNoAdsKey, 0) == 1;
    RequestBanner();
    RequestInterstitial();
    RequestFullScreen();
    // Has to precede RequestRewardVideo, which does nothing while `rewardVideo` is null.
    InitRewardedVideo();
    RequestRewardVideo();
}

// --- creating and loading ----------------------------------------------------------------
// Events without a handler of their own (loads, load failures, leaving the application, every
// banner event) are not subscribed: their handlers would do nothing.

void AdsController::RequestBanner() {
    if (isAdsPurchased) return;
    // Assigning destroys the unit of an earlier request, so a repeated call starts over with a
    // fresh banner.
    banner = std::make_unique<Api::BannerAd>(Api::AdPosition::Bottom, std::nullopt);
    banner->LoadAd();
}

void AdsController::RequestInterstitial() {
    if (isAdsPurchased) return;
    interstitial = std::make_unique<Api::InterstitialAd>(std::nullopt);
    // Subscribed before LoadAd, so that no event raised during loading is missed. The lambdas hold
    // a bare `this`: the scheduler has to outlive any event the unit raises.
    On(interstitial->OnAdOpened, [this](const auto&) { HandleInterstitialOpened(); });
    On(interstitial->OnAdClosed, [this](const auto&) { HandleInterstitialClosed(); });
    On(interstitial->OnAdClicked, [this](const auto&) { HandleInterstitialClicked(); });
    interstitial->LoadAd();
}

void AdsController::RequestFullScreen() {
    if (isAdsPurchased) return;
    fullscreen = std::make_unique<Api::FullScreenAd>(std::nullopt);
    On(fullscreen->OnAdOpened, [this](const auto&) { HandleFullScreenOpened(); });
    On(fullscreen->OnAdClosed, [this](const auto&) { HandleFullScreenClosed(); });
    fullscreen->LoadAd();
}

void AdsController::InitRewardedVideo() {
    rewardVideo = std::make_unique<Api::RewardVideoAd>(std::nullopt);
    Api::RewardVideoAd& unit = *rewardVideo;
    On(unit.OnAdLoaded, [this](const auto&) { HandleRewardVideoLoaded(); });
    On(unit.OnAdFailed, [this](const std::shared_ptr<const Api::FailedEventArgs>& a) {
        // The handler takes a reference, so a null record is replaced by a default one; the reward
        // event below does the same.
        HandleRewardVideoFailed(a ? *a : Api::FailedEventArgs());
    });
    On(unit.OnAdOpened, [this](const auto&) { HandleRewardVideoOpened(); });
    On(unit.OnAdStarted, [this](const auto&) { HandleRewardVideoStarted(); });
    On(unit.OnAdRewarded, [this](const std::shared_ptr<const Api::Reward>& r) {
        HandleRewardVideoRewarded(r ? *r : Api::Reward());
    });
    On(unit.OnAdClosed, [this](const auto&) { HandleRewardVideoClosed(); });
    On(unit.OnAdLeavingApplication, [this](const auto&) { HandleRewardVideoLeftApplication(); });
}

// Loads the existing unit again instead of making a new one as the other requests do. The handlers
// subscribed in InitRewardedVideo therefore stay in place and are not doubled by repeated loads.
void AdsController::RequestRewardVideo() {
    if (!isAdsPurchased && rewardVideo) rewardVideo->LoadAd();
}

// Shared body of the four delayed requests. The arguments are taken by value because the coroutine
// goes on after its caller has returned; `self` is a bare pointer and must still be alive at the
// end. The purchase flag is tested when the request finally runs, not when the wait begins.
template <class Request>
engine::Routine AdsController::CRRequest(AdsController* self, float delay, Request request) {
    float elapsed = 0;
    while (elapsed < delay) {
        // Unscaled time keeps the wait running while the game's time scale is 0. With a delay of
        // 0.05 and frames of 0.02, `elapsed` goes 0.02, 0.04, 0.06, so the request runs after
        // three frame waits.
        elapsed += self->time().unscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    (self->*request)();
}

engine::Routine AdsController::CRRequestBanner(float delay) { return CRRequest(this, delay, &AdsController::RequestBanner); }
engine::Routine AdsController::CRRequestInterstitial(float delay) {
    return CRRequest(this, delay, &AdsController::RequestInterstitial);
}
engine::Routine AdsController::CRRequestFullScreen(float delay) {
    return CRRequest(this, delay, &AdsController::RequestFullScreen);
}
engine::Routine AdsController::CRRequestRewardVideo(float delay) {
    return CRRequest(this, delay, &AdsController::RequestRewardVideo);
}

// --- queries -----------------------------------------------------------------------------

bool AdsController::IsBannerLoaded() { return banner && banner->IsLoaded(); }
bool AdsController::IsInterstitialLoaded() { return interstitial && interstitial->IsLoaded(); }
bool AdsController::IsFullScreenLoaded() { return fullscreen && fullscreen->IsLoaded(); }

bool AdsController::IsRewardVideoLoaded() {
    // Answered before the unit is looked at, so demo mode reports a video even when `rewardVideo`
    // is null.
    if (auto* sdk = SdkProxyController::Instance(); sdk && sdk->IsDemoAd()) return true;
    return rewardVideo && rewardVideo->IsLoaded();
}

// --- showing -----------------------------------------------------------------------------

void AdsController::ShowBanner() {
    if (!banner) return;
    // The flag can be set after the banner was made; a later show call then hides it and cannot
    // bring it back.
    if (isAdsPurchased) banner->HideAd();
    else banner->ShowAd();
}

void AdsController::ShowBanner(Api::AdPosition position) {
    if (!banner) return;
    if (isAdsPurchased) banner->HideAd();
    else banner->ShowAd(position);
}

void AdsController::HideBanner() {
    if (banner) banner->HideAd();
}

// The caller's `onClose` runs on both paths, so game flow can continue from it whether or not an
// ad appeared. When nothing is shown, `onClick` is dropped and the public OnInterstitialAdClosed
// hook is not called.
void AdsController::ShowInterstitial(Hook onClose, Hook onClick) {
    if (!isAdsPurchased && interstitial && interstitial->IsLoaded()) {
        // Stored before ShowAd, since the close or click may arrive on another thread as soon as
        // the ad is up. An empty callback also replaces the previous caller's, which would
        // otherwise be called for this ad.
        OnInterstitialAdClosed_.Store(std::move(onClose));
        OnInterstitialAdClicked_.Store(std::move(onClick));
        interstitial->ShowAd();
        return;
    }
    if (onClose) onClose();
}

void AdsController::ShowFullScreen(Hook onClose) {
    if (!isAdsPurchased && fullscreen && fullscreen->IsLoaded()) {
        OnFullScreenAdClosed_.Store(std::move(onClose));
        fullscreen->ShowAd();
        return;
    }
    if (onClose) onClose();
}

void AdsController::ShowRewardVideo(onReward cbreward, onFail onfail) {
    if (auto* sdk = SdkProxyController::Instance(); sdk && sdk->IsDemoAd()) {
        // The simulated run has no failing outcome, so `onfail` plays no part in it.
        cbReward_ = std::move(cbreward);
        StartRoutine(CRVideoRewarded(this));
        return;
    }
    // Demo mode has already returned above, so true here means that `rewardVideo` exists and can
    // be dereferenced.
    if (IsRewardVideoLoaded()) {
        cbReward_ = std::move(cbreward);
        cbFail_.Store(std::move(onfail));
        rewardVideo->ShowAd();
        return;
    }
    // A refused request leaves both slots untouched: callbacks of a video shown earlier stay in
    // force.
    ShowRewardVideoNotReadyToast();
    Log::Info("Reward video ad is not ready yet");
    if (onfail) {
        Api::FailedEventArgs args;
        args.Code = 1;
        args.Message = "";
        onfail(args);
    }
}

void AdsController::ShowRewardVideoNotReadyToast() { ShowToastText(kNotReady); }
void AdsController::ShowRewardVideoRewardedToast() { ShowToastText(kRewarded); }

// The float ad is not one of the owned units: the call goes straight to the SDK proxy, without a
// test of the purchase flag.
void AdsController::ShowFloatAd(Api::AdPosition position) { Api::SdkProxy::Instance().ShowFloatAd(position); }
void AdsController::HideFloatAd() { Api::SdkProxy::Instance().HideFloatAd(); }

void AdsController::RemoveAds() {
    // The flag acts on this session, where ShowInterstitial and ShowFullScreen now refuse even a
    // loaded unit; the preference carries the choice to the next Start.
    isAdsPurchased = true;
    engine::Prefs::SetInt(kNoAdsKey, 1);
    if (banner) banner->HideAd();
}

// --- unit event handlers -----------------------------------------------------------------

void AdsController::HandleInterstitialOpened() {
    if (OnInterstitialAdOpened) OnInterstitialAdOpened();
}

void AdsController::HandleInterstitialClosed() {
    Log::Info("HandleInterstitialClosed event received");
    // The trailing underscore marks the slot of the latest show request; the name without it is
    // the public hook. The request's own callback runs first. Call does not empty the slot, so a
    // second close event would call it again.
    OnInterstitialAdClosed_.Call();
    if (OnInterstitialAdClosed) OnInterstitialAdClosed();
}

void AdsController::HandleInterstitialClicked() {
    Log::Info("HandleInterstitialClicked event received");
    // Each click event calls the same stored callback, however many arrive during one showing.
    OnInterstitialAdClicked_.Call();
    if (OnInterstitialAdClicked) OnInterstitialAdClicked();
}

void AdsController::HandleFullScreenOpened() {
    if (OnFullScreenAdOpened) OnFullScreenAdOpened();
}

void AdsController::HandleFullScreenClosed() {
    Log::Info("HandleFullScreenClosed event received");
    OnFullScreenAdClosed_.Call();
    if (OnFullScreenAdClosed) OnFullScreenAdClosed();
}

void AdsController::HandleRewardVideoLoaded() { Log::Info("HandleRewardVideoLoaded event received"); }

void AdsController::HandleRewardVideoFailed(const Api::FailedEventArgs& args) {
    Log::Info("HandleRewardVideoFailed event received with message: " + args.Message.value_or(""));
    // Before the first show request the slot is empty and a failure is only logged. Later failures
    // go to the `onfail` of the latest video shown.
    cbFail_.Call(args);
}

void AdsController::HandleRewardVideoOpened() {
    Log::Info("HandleRewardVideoOpened event received");
    if (OnRewardVideoAdOpened) OnRewardVideoAdOpened();
}

void AdsController::HandleRewardVideoStarted() { Log::Info("HandleRewardVideoStarted event received"); }

// Amount and type go to the log only; the reward callback receives 0 whatever they are.
void AdsController::HandleRewardVideoRewarded(const Api::Reward& reward) {
    Log::Info(fmt::format("HandleRewardVideoRewarded event received for {} {}", reward.Amount, reward.Type.value_or("")));
    StartRoutine(CRRewarded(this));
}

// Reached from the unit's close event and from the end of CRVideoRewarded, so both kinds of video
// report their close alike.
void AdsController::HandleRewardVideoClosed() {
    Log::Info("HandleRewardVideoClosed event received");
    StartRoutine(CRRewardClosed(this));
}

void AdsController::HandleRewardVideoLeftApplication() {
    Log::Info("HandleRewardVideoLeftApplication event received");
}

// --- routines ----------------------------------------------------------------------------

engine::Routine AdsController::CRRewarded(AdsController* self) {
    // `cbReward_` is read after this wait, on the main thread, so the callback used is the one
    // stored at the end of the frame. Without a callback the player gets the toast instead.
    co_await engine::EndOfFrame{};
    // A copy: the callback may ask for another video, which replaces the slot.
    if (onReward reward = self->cbReward_) reward(0);
    else self->ShowRewardVideoRewardedToast();
}

engine::Routine AdsController::CRRewardClosed(AdsController* self) {
    co_await engine::EndOfFrame{};
    // Calls a copy, so the hook may be replaced or cleared while it runs.
    if (Hook closed = self->OnRewardVideoAdClosed) closed();
}

// Stands in for the unit's events: reward at 0.1 s, close at 0.6 s, after which CRRewardClosed
// still waits for the end of that frame. Unlike CRRewarded it shows no toast when there is no
// reward callback.
engine::Routine AdsController::CRVideoRewarded(AdsController* self) {
    co_await engine::WaitRealSeconds{kDemoRewardSeconds};
    if (onReward reward = self->cbReward_) reward(0);
    co_await engine::WaitRealSeconds{kDemoCloseSeconds};
    self->HandleRewardVideoClosed();
}

}  // namespace Pivra::Utils
