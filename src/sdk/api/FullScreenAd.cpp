/*
 * Sets up a full-screen unit by creating the client's ad before forwarding its events; Destroy
 * leaves those subscriptions in place.
 */
#include "sdk/api/FullScreenAd.h"

#include "sdk/PivraClientFactory.h"

namespace Pivra::Api {

FullScreenAd::FullScreenAd(const Text& adUnitId) : AdUnit(adUnitId, PivraClientFactory::FullScreenAd()) {
    if (!client_) return;
    client_->Create(adUnitId);
    ForwardCommonEvents(this);
}

void FullScreenAd::Destroy() { if (client_) client_->Destroy(); }

}  // namespace Pivra::Api
