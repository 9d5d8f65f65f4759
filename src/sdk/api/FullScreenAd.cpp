#include "sdk/api/FullScreenAd.h"

#include "sdk/PivraClientFactory.h"
#include "sdk/api/EventForwarding.h"

namespace Pivra::Api {

FullScreenAd::FullScreenAd(const Text& adUnitId) : adUnitId(adUnitId), client_(PivraClientFactory::FullScreenAd()) {
    if (!client_) return;
    client_->Create(adUnitId);
    auto& c = *client_;
    unsubscribe_ = {Forward(c.OnAdLoaded(), OnAdLoaded, this), Forward(c.OnAdFailed(), OnAdFailed, this),
                    Forward(c.OnAdOpened(), OnAdOpened, this), Forward(c.OnAdClosed(), OnAdClosed, this),
                    Forward(c.OnAdLeavingApplication(), OnAdLeavingApplication, this)};
}
FullScreenAd::~FullScreenAd() { Unforward(unsubscribe_); }
void FullScreenAd::LoadAd() { if (client_) client_->LoadAd(); }
bool FullScreenAd::IsLoaded() { return client_ ? client_->IsLoaded() : false; }
void FullScreenAd::ShowAd() { if (client_) client_->ShowAd(); }
void FullScreenAd::Destroy() { if (client_) client_->Destroy(); }

}  // namespace Pivra::Api
