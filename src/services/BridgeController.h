#pragma once
// BridgeController: the one door through which the game's screens ask for ads, purchases and
// social actions. Each operation writes its fixed log line (which reports success whatever
// follows: log readers rely on these texts), then forwards to the component that
// ServiceController::instance holds. A missing service controller or component is logged and
// the request goes no further; callbacks then never run.
//
// Social rewards (rate, share, pages) are invoked at once, right after the action starts.
//
// Single instance: the first to wake claims `instance` and survives scene loads; a later one
// removes its own object. Main thread only.
#include <string>

#include "engine/core/Component.h"
#include "services/StudioEvents.h"

namespace Tessaro::Bridge {

class BridgeController : public engine::Component {
public:
    /// The single bridge, or nullptr before it wakes.
    static BridgeController* instance;

    void Awake() override;
    void OnDestroy() override;

    /// The banner ad.
    void ShowBannerAd();
    /// An interstitial ad, when one is loaded.
    void ShowIntersitialAd();
    /// A rewarded video; `onRewarded` is invoked only when the video paid its reward.
    void ShowRewardedAd(Services::Event onRewarded);
    /// Buys `productSku`; `onDonePurchaseEvent` is invoked with the product id after payment.
    void PurchaseProduct(const std::string& productSku, Services::PurchaseEvent onDonePurchaseEvent);
    void RestorePurchase();
    /// Starts the rating action, then invokes `onRateRewarded` when present.
    void RateGame(Services::Event onRateRewarded = {});
    /// Shares the game (a screenshot), then invokes `onShareRewarded` when present.
    void ShareGame(Services::Event onShareRewarded = {});
    /// Only logs.
    void PublishHighScore(int score);
    /// Only logs.
    void ShowLeaderBoard();
    /// Opens the studio's page, then invokes `onOpenFBRewarded` when present.
    void ShowFacebook(Services::Event onOpenFBRewarded = {});
    void ShowInstagram(Services::Event onInstaRewarded = {});
    void ShowTwitter(Services::Event onTwitterRewarded = {});

    /// Rewarded videos asked for since start (for the state line and tests).
    int rewardedRequests() const { return rewardedRequests_; }

private:
    int rewardedRequests_ = 0;
};

}  // namespace Tessaro::Bridge
