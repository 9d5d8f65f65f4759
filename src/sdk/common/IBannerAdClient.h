#pragma once
// Platform client of a banner ad unit. Main thread for operations; events on the platform's thread.
#include "sdk/api/AdPosition.h"
#include "sdk/api/FailedEventArgs.h"
#include "sdk/api/SdkEvent.h"

namespace Pivra::Common {

class IBannerAdClient {
public:
    virtual ~IBannerAdClient() = default;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdLoaded() = 0;
    virtual Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdOpened() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdClosed() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() = 0;

    virtual void Create(Api::AdPosition position, const Api::Text& adUnitId) = 0;
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() = 0;
    virtual void ShowAd() = 0;
    /// Shows at `position` without changing the position the banner loads at.
    virtual void ShowAd(Api::AdPosition position) = 0;
    virtual void HideAd() = 0;
    virtual void Destroy() = 0;
};

}  // namespace Pivra::Common
