#pragma once
// Platform client of an interstitial ad unit. Main thread for operations; events on the platform's thread.
#include "sdk/api/FailedEventArgs.h"
#include "sdk/api/SdkEvent.h"

namespace Pivra::Common {

class IInterstitialAdClient {
public:
    virtual ~IInterstitialAdClient() = default;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdLoaded() = 0;
    virtual Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdOpened() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdClicked() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdClosed() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() = 0;

    virtual void Create(const Api::Text& adUnitId) = 0;
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() = 0;
    virtual void ShowAd() = 0;
    virtual void Destroy() = 0;
};

}  // namespace Pivra::Common
