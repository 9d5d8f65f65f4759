#pragma once
// The Android client of the interstitial (see AdClientBase); the Java side's onAdOpening
// raises OnAdClicked.
#include "sdk/android/AdClientBase.h"

namespace Pivra::Android {

class InterstitialAdClient : public AdClientBase<Common::InterstitialAdClientEvents> {
public:
    /// Becomes the listener proxy, reads the current activity and creates its own Java SDK
    /// object. Throws engine::java::JavaError.
    InterstitialAdClient();

    /// Does nothing (the id is not used).
    void Create(const Api::Text& adUnitId) override;
    /// "destroyInterstitialAd"(activity).
    void Destroy() override;
};

}  // namespace Pivra::Android
