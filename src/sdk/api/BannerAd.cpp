/*
 * Ties a banner unit to its platform client, passing calls down and events up.
 */
#include "sdk/api/BannerAd.h"

#include "sdk/PivraClientFactory.h"

namespace Pivra::Api {

BannerAd::BannerAd(AdPosition position, const Text& adUnitId)
    : AdUnit(adUnitId, PivraClientFactory::BannerAd()), position(position) {
    if (!client_) return;
    client_->Create(position, adUnitId);
    // Subscribing follows Create, so events raised during Create do not reach this unit.
    ForwardCommonEvents(this);
}

void BannerAd::ShowAd(AdPosition at) { if (client_) client_->ShowAd(at); }
void BannerAd::HideAd() { if (client_) client_->HideAd(); }
void BannerAd::Destroy() { if (client_) client_->Destroy(); }

}  // namespace Pivra::Api
