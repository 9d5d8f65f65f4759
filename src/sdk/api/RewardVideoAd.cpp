#include "sdk/api/RewardVideoAd.h"

#include "sdk/PivraClientFactory.h"
#include "sdk/api/EventForwarding.h"

namespace Pivra::Api {

RewardVideoAd::RewardVideoAd(const Text& adUnitId) : adUnitId(adUnitId), client_(PivraClientFactory::RewardVideoAd()) {
    if (!client_) return;
    client_->Create(adUnitId);
    auto& c = *client_;
    unsubscribe_ = {Forward(c.OnAdLoaded(), OnAdLoaded, this), Forward(c.OnAdFailed(), OnAdFailed, this),
                    Forward(c.OnAdOpened(), OnAdOpened, this), Forward(c.OnAdStarted(), OnAdStarted, this),
                    Forward(c.OnAdRewarded(), OnAdRewarded, this), Forward(c.OnAdClosed(), OnAdClosed, this),
                    Forward(c.OnAdLeavingApplication(), OnAdLeavingApplication, this),
                    Forward(c.OnAdCompleted(), OnAdCompleted, this)};
}
RewardVideoAd::~RewardVideoAd() { Unforward(unsubscribe_); }
RewardVideoAd* RewardVideoAd::instance_ = nullptr;

RewardVideoAd& RewardVideoAd::Instance() {
    // Never destroyed: Java threads may still raise events while the process exits.
    if (instance_ == nullptr) instance_ = new RewardVideoAd(std::nullopt);
    return *instance_;
}
void RewardVideoAd::LoadAd() { if (client_) client_->LoadAd(); }
bool RewardVideoAd::IsLoaded() { return client_ ? client_->IsLoaded() : false; }
void RewardVideoAd::ShowAd() { if (client_) client_->ShowAd(); }
void RewardVideoAd::SetUserId(const Text&) {}

}  // namespace Pivra::Api
