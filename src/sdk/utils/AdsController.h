#pragma once
// Pivra::Utils::AdsController: the ad scheduler. It owns the game's four ad units (banner,
// interstitial, full-screen, rewarded video), creates them before the first frame and asks the
// SDK to load each once; afterwards it answers whether each is ready, shows them, hides the
// banner, and delivers rewarded-video rewards to the caller's reward callback on the main
// thread. Ads removed by purchase ("No_Ads" = 1) make no banner, interstitial or full-screen
// unit at start and load nothing; rewarded videos stay available. In demo-ad mode (the SDK's
// app information "demoAd" = "y") a rewarded video is simulated instead of shown.
//
// Hand-offs: a reward and a rewarded-video close start a routine that runs on the main thread
// at the end of the frame. Every other unit event calls its hook or slot at once, on the thread
// that raised it (an SDK thread on Android): the rewarded-video failure callback and the
// interstitial / full-screen opened, closed and clicked callbacks included.
//
// Single instance: the first scheduler to wake claims Instance() and survives scene loads; a
// later one removes its own object. Requests on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "sdk/api/AdPosition.h"
#include "sdk/api/FailedEventArgs.h"
#include "sdk/api/Reward.h"
#include "sdk/utils/CallbackSlot.h"
#include "sdk/utils/PangleConfig.h"

namespace Pivra::Api {
class BannerAd;
class InterstitialAd;
class FullScreenAd;
class RewardVideoAd;
}  // namespace Pivra::Api

namespace Pivra::Utils {

/// Reward kinds for callers; no operation of the scheduler takes one.
enum class RewardedAdsType : std::int32_t {
    GOLD = 1,
    CRYSTAL = 2,
    ENERGY = 3,
    SPIN = 4,
    SPACE = 5,
    SAVEME = 6,
    SKIP_UPGRADE = 7,
    ENERGY_ENOUGH = 8,
    GOLD_ENOUGH = 9,
    CRYSTAL_ENOUGH = 10,
};

class AdsController : public engine::Component {
public:
    /// The reward callback; always called with 0.
    using onReward = std::function<void(int value)>;
    /// The failure callback of a rewarded video.
    using onFail = std::function<void(const Api::FailedEventArgs& args)>;
    using Hook = std::function<void()>;

    /// Preferences key: 1 when ads were removed by purchase.
    static constexpr const char* kNoAdsKey = "No_Ads";
    /// Real seconds from a simulated video's start to its reward, and from the reward to its close.
    static constexpr float kDemoRewardSeconds = 0.1f;
    static constexpr float kDemoCloseSeconds = 0.5f;

    /// The single live scheduler, or nullptr before one wakes.
    static AdsController* Instance() { return instance_; }

    AdsController();
    ~AdsController() override;

    /// The units; absent until made (banner, interstitial and full-screen stay absent when ads
    /// were removed at start).
    std::unique_ptr<Api::BannerAd> banner;
    std::unique_ptr<Api::InterstitialAd> interstitial;
    std::unique_ptr<Api::FullScreenAd> fullscreen;
    std::unique_ptr<Api::RewardVideoAd> rewardVideo;
    /// Account settings of the deployment; read by nothing.
    std::string ironsrc_appkey;
    std::string adtiming_appkey;
    PangleConfig pangle;
    /// Ads removed by purchase.
    bool isAdsPurchased = false;

    /// Hooks any caller may set (on the main thread, before the ads they concern are shown).
    /// Called at once on the thread that raised the event.
    Hook OnInterstitialAdOpened;
    Hook OnInterstitialAdClosed;
    Hook OnFullScreenAdOpened;
    Hook OnFullScreenAdClosed;
    Hook OnRewardVideoAdOpened;
    /// Called on the main thread at the end of the frame of a rewarded video's close.
    Hook OnRewardVideoAdClosed;
    Hook OnInterstitialAdClicked;

    /// True when the device's language is Chinese; selects the toasts' language.
    static bool IsChinese();

    void Awake() override;
    /// Reads "No_Ads", makes and loads the units.
    void Start() override;
    void OnDestroy() override;

    // --- creating and loading ---
    void RequestBanner();
    void RequestInterstitial();
    void RequestFullScreen();
    /// Makes the rewarded-video unit (whether or not ads were removed); does not load it.
    void InitRewardedVideo();
    /// Loads the rewarded video unless ads were removed.
    void RequestRewardVideo();
    /// Routines that call the matching request once `delay` seconds of real time have passed
    /// (0 or less: at once, in the step they start).
    engine::Routine CRRequestBanner(float delay);
    engine::Routine CRRequestInterstitial(float delay);
    engine::Routine CRRequestFullScreen(float delay);
    engine::Routine CRRequestRewardVideo(float delay);

    // --- queries ---
    /// Always false.
    bool IsReady() const { return false; }
    bool IsBannerLoaded();
    bool IsInterstitialLoaded();
    bool IsFullScreenLoaded();
    /// True in demo-ad mode; otherwise the rewarded unit's answer (false when absent).
    bool IsRewardVideoLoaded();
    bool IsAdRemoved() const { return isAdsPurchased; }

    // --- showing ---
    /// Ads removed: hides the banner; otherwise shows it (when the unit exists).
    void ShowBanner();
    void ShowBanner(Api::AdPosition position);
    void HideBanner();
    /// Shows a loaded interstitial (ads not removed) and keeps the callbacks for its close and
    /// click; otherwise calls `onClose` at once.
    void ShowInterstitial(Hook onClose = {}, Hook onClick = {});
    /// As ShowInterstitial, for the full-screen ad.
    void ShowFullScreen(Hook onClose = {});
    /// Demo-ad mode: simulates a video (reward after 0.1 s, close 0.5 s later). A loaded video:
    /// shows it. Otherwise: the not-ready toast and log line, and `onfail` at once with Code 1
    /// and an empty Message.
    void ShowRewardVideo(onReward cbreward = {}, onFail onfail = {});
    void ShowRewardVideoNotReadyToast();
    void ShowRewardVideoRewardedToast();
    void ShowFloatAd(Api::AdPosition position);
    void HideFloatAd();

    // --- removing ads ---
    /// Marks ads removed, writes "No_Ads" = 1 and hides the banner. Units already made stay.
    void RemoveAds();

    // --- unit event handlers (any thread) ---
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialClicked();
    void HandleFullScreenOpened();
    void HandleFullScreenClosed();
    void HandleRewardVideoLoaded();
    void HandleRewardVideoFailed(const Api::FailedEventArgs& args);
    void HandleRewardVideoOpened();
    void HandleRewardVideoStarted();
    void HandleRewardVideoRewarded(const Api::Reward& reward);
    void HandleRewardVideoClosed();
    void HandleRewardVideoLeftApplication();

private:
    static AdsController* instance_;

    static engine::Routine CRRewarded(AdsController* self);
    static engine::Routine CRRewardClosed(AdsController* self);
    static engine::Routine CRVideoRewarded(AdsController* self);
    template <class Request>
    static engine::Routine CRRequest(AdsController* self, float delay, Request request);

    /// Slots of the latest show requests; replaced by each request, never emptied.
    onReward cbReward_;                                       ///< main thread only
    SharedCallback<const Api::FailedEventArgs&> cbFail_;      ///< called on the SDK's thread
    SharedCallback<> OnInterstitialAdClosed_;
    SharedCallback<> OnFullScreenAdClosed_;
    SharedCallback<> OnInterstitialAdClicked_;
};

}  // namespace Pivra::Utils
