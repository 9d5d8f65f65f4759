#pragma once
// The Android client of the banner (see AdClientBase). It loads at the position its Create
// stored, and shows and hides in place.
#include "sdk/android/AdClientBase.h"

namespace Pivra::Android {

class BannerAdClient : public AdClientBase<Common::BannerAdClientEvents> {
public:
    /// Becomes the listener proxy, reads the current activity and creates its own Java SDK
    /// object. Throws engine::java::JavaError.
    BannerAdClient();

    /// Stores `position` for later loads; the id is not used.
    void Create(Api::AdPosition position, const Api::Text& adUnitId) override;
    /// "loadBannerAd"(activity, the Java position of the stored position, this listener).
    void LoadAd() override;
    using AdClientBase::ShowAd;
    /// "showBannerAd"(activity, Java position of `position`); the stored position is kept.
    void ShowAd(Api::AdPosition position) override;
    /// "hideBannerAd"(activity).
    void HideAd() override;
    /// "destroyBannerAd"(activity).
    void Destroy() override;

private:
    Api::AdPosition position_ = Api::AdPosition::NONE;
};

}  // namespace Pivra::Android
