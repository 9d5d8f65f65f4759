#pragma once
// An interstitial ad unit; as BannerAd, with OnAdClicked and without positions.
#include <functional>
#include <memory>
#include <vector>

#include "sdk/common/IInterstitialAdClient.h"

namespace Pivra::Api {

class InterstitialAd {
public:
    explicit InterstitialAd(const Text& adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    SdkEvent<EventArgs> OnAdLoaded;
    SdkEvent<FailedEventArgs> OnAdFailed;
    SdkEvent<EventArgs> OnAdOpened;
    SdkEvent<EventArgs> OnAdClicked;
    SdkEvent<EventArgs> OnAdClosed;
    SdkEvent<EventArgs> OnAdLeavingApplication;

    Text adUnitId;

    void LoadAd();
    bool IsLoaded();
    void ShowAd();
    void Destroy();

    const std::shared_ptr<Common::IInterstitialAdClient>& client() const { return client_; }

private:
    std::shared_ptr<Common::IInterstitialAdClient> client_;
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace Pivra::Api
