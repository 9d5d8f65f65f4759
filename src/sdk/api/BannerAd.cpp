#include "sdk/api/BannerAd.h"

#include "sdk/PivraClientFactory.h"
#include "sdk/api/EventForwarding.h"

namespace Pivra::Api {

BannerAd::BannerAd(AdPosition position, const Text& adUnitId)
    : adUnitId(adUnitId), position(position), client_(PivraClientFactory::BannerAd()) {
    if (!client_) return;
    client_->Create(position, adUnitId);
    auto& c = *client_;
    unsubscribe_ = {Forward(c.OnAdLoaded(), OnAdLoaded, this), Forward(c.OnAdFailed(), OnAdFailed, this),
                    Forward(c.OnAdOpened(), OnAdOpened, this), Forward(c.OnAdClosed(), OnAdClosed, this),
                    Forward(c.OnAdLeavingApplication(), OnAdLeavingApplication, this)};
}
BannerAd::~BannerAd() { Unforward(unsubscribe_); }
void BannerAd::LoadAd() { if (client_) client_->LoadAd(); }
bool BannerAd::IsLoaded() { return client_ ? client_->IsLoaded() : false; }
void BannerAd::ShowAd() { if (client_) client_->ShowAd(); }
void BannerAd::ShowAd(AdPosition at) { if (client_) client_->ShowAd(at); }
void BannerAd::HideAd() { if (client_) client_->HideAd(); }
void BannerAd::Destroy() { if (client_) client_->Destroy(); }

}  // namespace Pivra::Api
