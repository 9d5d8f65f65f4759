/*
 * Builds rewarded-video units, each with its own client, and keeps one lazily made unit for the
 * whole process.
 */
#include "sdk/api/RewardVideoAd.h"

#include "sdk/PivraClientFactory.h"

namespace Pivra::Api {

RewardVideoAd::RewardVideoAd(const Text& adUnitId) : AdUnit(adUnitId, PivraClientFactory::RewardVideoAd()) {
    if (!client_) return;
    client_->Create(adUnitId);
    ForwardCommonEvents(this);
    // These three follow ForwardCommonEvents because it assigns the whole undo list and would
    // discard entries added earlier.
    ForwardEvent(client_->OnAdStarted(), OnAdStarted, this);
    ForwardEvent(client_->OnAdRewarded(), OnAdRewarded, this);
    ForwardEvent(client_->OnAdCompleted(), OnAdCompleted, this);
}

// The unit's own three events die before the base destructor runs, so their subscriptions must end
// here.
RewardVideoAd::~RewardVideoAd() { StopForwarding(); }

RewardVideoAd* RewardVideoAd::instance_ = nullptr;

RewardVideoAd& RewardVideoAd::Instance() {
    // Never destroyed: Java threads may still raise events while the process exits.
    if (instance_ == nullptr) instance_ = new RewardVideoAd(std::nullopt);
    return *instance_;
}

void RewardVideoAd::SetUserId(const Text&) {}

}  // namespace Pivra::Api
