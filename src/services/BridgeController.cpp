#include "services/BridgeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Tessaro::Bridge {

BridgeController* BridgeController::instance = nullptr;

void BridgeController::Awake() {
    if (instance && instance != this) {
        gameObject().DestroyComponent(*this);
        return;
    }
    instance = this;
}

void BridgeController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void BridgeController::ShowBannerAd() {
    engine::Log::Info("Banner ad not shown: no ad layer is connected");
}

void BridgeController::ShowIntersitialAd() {
    engine::Log::Info("Interstitial ad not shown: no ad layer is connected");
}

void BridgeController::ShowRewardedAd(std::function<void()>) {
    ++rewardedRequests_;
    engine::Log::Warn("Rewarded video not available: no ad layer is connected; no reward is paid");
}

void BridgeController::PurchaseProduct(const std::string& productId, std::function<void(const std::string&)>) {
    engine::Log::Warn("Purchase of \"" + productId + "\" not possible: no payment layer is connected");
}

void BridgeController::RateGame(std::function<void()> onRateRewarded) {
    engine::Log::Info("Rate game: no store page is connected");
    if (onRateRewarded) onRateRewarded();
}

void BridgeController::ShowFacebook(std::function<void()> onOpenFBRewarded) {
    engine::Log::Info("Studio page: no page is connected");
    if (onOpenFBRewarded) onOpenFBRewarded();
}

}  // namespace Tessaro::Bridge
