#pragma once
// Tessaro::Services::AdsController: the studio's ad requests, passed to the SDK's ad scheduler
// (Pivra::Utils::AdsController) without pacing of its own. Found by ServiceController among its
// descendants. Main thread only.
#include <cstdint>

#include "engine/core/Component.h"
#include "services/AdType.h"
#include "services/StudioEvents.h"

namespace Tessaro::Services {

class AdsController : public engine::Component {
public:
    /// Preferences key of OpenAdsOnAwake.
    static constexpr const char* kOpenAdsOnAwakeKey = "OpenAdsOnAwake";

    float timeShowAds = 60;            ///< seconds; a setting nothing consults
    float timeShowAdsPurchase = 90;    ///< seconds; a setting nothing consults
    /// Game seconds since start at which the last interstitial was shown; -1 before the first.
    float lastTimeShowAds = -1;
    Event onCompleteEvent;             ///< not used
    AdType bannerAdType = AdType::Admob;
    AdType interAdType = AdType::Admob;
    AdType rewardAdType = AdType::VideoAds;
    /// Set by the first interstitial request.
    bool isAdsFirstTime = false;

    /// Stored under "OpenAdsOnAwake" (default 0); nothing reads it.
    std::int32_t OpenAdsOnAwake() const;
    void SetOpenAdsOnAwake(std::int32_t value);

    /// The scheduler's banner, at its own position.
    void ShowBanner();
    /// Shows a loaded interstitial and notes the time; does nothing when none is loaded.
    void ShowIntersitial();
    /// Shows a rewarded video; `onCompletedEvent` runs when its reward is paid (never when the
    /// video is not available).
    void ShowRewarded(Event onCompletedEvent);
    bool IsRewardAdLoaded();
};

}  // namespace Tessaro::Services
