/*
 * Resolves the target of a request in two steps, first the service controller and then its
 * component, and repeats this on each call, so a component that appears later is found. Ad and
 * purchase callbacks are handed down and depend on the outcome there. Social callbacks are invoked
 * here, whatever the lookup gave. Score and leaderboard requests end at their log line.
 */
#include "services/BridgeController.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "sdk/utils/SingleInstance.h"
#include "services/AdsController.h"
#include "services/IAPController.h"
#include "services/ISocialController.h"
#include "services/ServiceController.h"

namespace Tessaro::Bridge {

namespace Log = engine::Log;

BridgeController* BridgeController::instance = nullptr;

namespace {

Services::ServiceController* Controller() {
    if (!Services::ServiceController::instance) Log::Warn("BridgeController: no ServiceController");
    return Services::ServiceController::instance;
}

// Gives nullptr when either step fails. The second warning needs a controller to be present, so a
// missing controller is logged once, by Controller(), and not again as a missing component.
// Purchases() and Social() follow the same pattern.
Services::AdsController* Ads() {
    auto* services = Controller();
    auto* ads = services ? services->Advertisement() : nullptr;
    if (services && !ads) Log::Warn("BridgeController: no Services.AdsController");
    return ads;
}

Services::IAPController* Purchases() {
    auto* services = Controller();
    auto* iap = services ? services->InappPurchase() : nullptr;
    if (services && !iap) Log::Warn("BridgeController: no IAPController");
    return iap;
}

// The social component; its absence (the menus bring it) is only logged.
Services::ISocialController* Social() {
    auto* services = Controller();
    auto* social = services ? services->Social() : nullptr;
    if (services && !social) Log::Info("BridgeController: no SocialController");
    return social;
}

}  // namespace

void BridgeController::Awake() { Pivra::Utils::ClaimSingleInstance(instance, *this); }

void BridgeController::OnDestroy() { Pivra::Utils::ReleaseSingleInstance(instance, *this); }

void BridgeController::ShowBannerAd() {
    Log::Info("=====Banner Show success!=====");
    if (auto* ads = Ads()) ads->ShowBanner();
}

void BridgeController::ShowIntersitialAd() {
    Log::Info("=====Intersitial Show success!=====");
    if (auto* ads = Ads()) ads->ShowIntersitial();
}

void BridgeController::ShowRewardedAd(Services::Event onRewarded) {
    Log::Info("=====Rewarded Show success!=====");
    // Counted before the lookup: three requests made while no ads component exists still leave the
    // counter at 3.
    ++rewardedRequests_;
    if (auto* ads = Ads()) ads->ShowRewarded(std::move(onRewarded));
}

void BridgeController::PurchaseProduct(const std::string& productSku, Services::PurchaseEvent onDonePurchaseEvent) {
    Log::Info("=====Purchase product success!=====");
    // Without a purchase component the event is dropped here, and the caller learns of it only
    // through the log.
    if (auto* iap = Purchases()) iap->BuyProduct(productSku, std::move(onDonePurchaseEvent));
}

void BridgeController::RestorePurchase() {
    Log::Info("=====Restore Purchase success!=====");
    if (auto* iap = Purchases()) iap->RestorePurchases();
}

void BridgeController::RateGame(Services::Event onRateRewarded) {
    Log::Info("=====Rate Success=====");
    if (auto* social = Social()) social->RateGame();
    // Outside the null check on purpose of order: the callback follows the action when there is a
    // social component, and runs by itself when there is none. ShareGame, ShowFacebook and
    // ShowInstagram work the same way.
    Services::Invoke(onRateRewarded);
}

void BridgeController::ShareGame(Services::Event onShareRewarded) {
    Log::Info("=====Share Success=====");
    if (auto* social = Social()) social->ShareGame();
    Services::Invoke(onShareRewarded);
}

// The score is set into the text without spaces: 120 gives "Publish Score:120Success" between the
// equals signs.
void BridgeController::PublishHighScore(int score) { Log::Info(fmt::format("=====Publish Score:{}Success=====", score)); }

void BridgeController::ShowLeaderBoard() { Log::Info("=====Show Leaderboard success!====="); }

void BridgeController::ShowFacebook(Services::Event onOpenFBRewarded) {
    Log::Info("=====Show Facebook Success=====");
    if (auto* social = Social()) social->OpenFacebookPage();
    Services::Invoke(onOpenFBRewarded);
}

void BridgeController::ShowInstagram(Services::Event onInstaRewarded) {
    Log::Info("=====Show Instagram Success=====");
    if (auto* social = Social()) social->OpenInstaPage();
    Services::Invoke(onInstaRewarded);
}

// No social component is consulted and no page is opened; the callback runs right after the log
// line.
void BridgeController::ShowTwitter(Services::Event onTwitterRewarded) {
    Log::Info("=====Show Twitter Success=====");
    Services::Invoke(onTwitterRewarded);
}

}  // namespace Tessaro::Bridge
