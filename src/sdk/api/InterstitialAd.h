#pragma once
// An interstitial ad unit (see AdUnit), which also reports clicks.
#include "sdk/api/AdUnit.h"
#include "sdk/common/IInterstitialAdClient.h"

namespace Pivra::Api {

class InterstitialAd : public AdUnit<Common::IInterstitialAdClient> {
public:
    /// Builds the unit's client and hands it `adUnitId`.
    explicit InterstitialAd(const Text& adUnitId);
    ~InterstitialAd();

    SdkEvent<EventArgs> OnAdClicked;   ///< the player clicked the ad

    /// Asks the client to destroy the ad.
    void Destroy();
};

}  // namespace Pivra::Api
