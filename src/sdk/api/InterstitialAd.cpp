/*
 * Builds an interstitial unit whose click event is forwarded alongside the common ones.
 */
#include "sdk/api/InterstitialAd.h"

#include "sdk/PivraClientFactory.h"

namespace Pivra::Api {

InterstitialAd::InterstitialAd(const Text& adUnitId) : AdUnit(adUnitId, PivraClientFactory::InterstitialAd()) {
    if (!client_) return;
    client_->Create(adUnitId);
    ForwardCommonEvents(this);
    ForwardEvent(client_->OnAdClicked(), OnAdClicked, this);
}

// OnAdClicked is gone before the base destructor runs, so forwarding must stop here.
InterstitialAd::~InterstitialAd() { StopForwarding(); }

void InterstitialAd::Destroy() { if (client_) client_->Destroy(); }

}  // namespace Pivra::Api
