#include "sdk/api/InterstitialAd.h"

#include "sdk/PivraClientFactory.h"
#include "sdk/api/EventForwarding.h"

namespace Pivra::Api {

InterstitialAd::InterstitialAd(const Text& adUnitId) : adUnitId(adUnitId), client_(PivraClientFactory::InterstitialAd()) {
    if (!client_) return;
    client_->Create(adUnitId);
    auto& c = *client_;
    unsubscribe_ = {Forward(c.OnAdLoaded(), OnAdLoaded, this), Forward(c.OnAdFailed(), OnAdFailed, this),
                    Forward(c.OnAdOpened(), OnAdOpened, this), Forward(c.OnAdClicked(), OnAdClicked, this),
                    Forward(c.OnAdClosed(), OnAdClosed, this),
                    Forward(c.OnAdLeavingApplication(), OnAdLeavingApplication, this)};
}
InterstitialAd::~InterstitialAd() { Unforward(unsubscribe_); }
void InterstitialAd::LoadAd() { if (client_) client_->LoadAd(); }
bool InterstitialAd::IsLoaded() { return client_ ? client_->IsLoaded() : false; }
void InterstitialAd::ShowAd() { if (client_) client_->ShowAd(); }
void InterstitialAd::Destroy() { if (client_) client_->Destroy(); }

}  // namespace Pivra::Api
