#pragma once
// BridgeController: the one door through which the game's screens ask for ads, purchases and
// social actions. This is the first, small form of the bridge: no ad layer or payment layer is
// connected yet, so every request is logged with the reason it cannot be served and nothing is
// paid, shown or bought; callbacks are never invoked. The service layer work extends these same
// members to route through the service controller.
//
// Single instance: the first BridgeController to wake claims `instance`; a later one removes
// itself. Main thread only.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Tessaro::Bridge {

class BridgeController : public engine::Component {
public:
    /// The single bridge, or nullptr before it wakes (callers then get nothing, with a log line).
    static BridgeController* instance;

    void Awake() override;
    void OnDestroy() override;

    /// Asks for the banner ad.
    void ShowBannerAd();
    /// Asks for an interstitial ad.
    void ShowIntersitialAd();
    /// Asks for a rewarded video; `onRewarded` is invoked only when a video has paid its reward.
    void ShowRewardedAd(std::function<void()> onRewarded);
    /// Asks to buy `productId`; `onDone` is invoked with the product id only after a payment.
    void PurchaseProduct(const std::string& productId, std::function<void(const std::string&)> onDone);
    /// Starts the rating action, then invokes `onRateRewarded` when present.
    void RateGame(std::function<void()> onRateRewarded = {});
    /// Opens the studio's page, then invokes `onOpenFBRewarded` when present.
    void ShowFacebook(std::function<void()> onOpenFBRewarded = {});

    /// Rewarded videos asked for since start (for the state line and tests).
    int rewardedRequests() const { return rewardedRequests_; }

private:
    int rewardedRequests_ = 0;
};

}  // namespace Tessaro::Bridge
