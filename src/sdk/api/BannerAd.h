#pragma once
// A banner ad unit (see AdUnit): it also keeps the position it was made with, shows at a
// position of the caller's choice, hides and is destroyed.
#include "sdk/api/AdUnit.h"
#include "sdk/common/IBannerAdClient.h"

namespace Pivra::Api {

class BannerAd : public AdUnit<Common::IBannerAdClient> {
public:
    /// Builds the unit's client and hands it `position` and `adUnitId`.
    BannerAd(AdPosition position, const Text& adUnitId);

    /// The position given at construction; changing it later does not reach the client.
    AdPosition position;

    using AdUnit::ShowAd;
    /// Shows at `position`; the position the banner loads at stays as it was.
    void ShowAd(AdPosition position);
    /// Asks the client to hide the banner.
    void HideAd();
    /// Asks the client to destroy the banner.
    void Destroy();
};

}  // namespace Pivra::Api
