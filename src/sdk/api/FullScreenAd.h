#pragma once
// A full-screen ad unit; as BannerAd, without positions.
#include <functional>
#include <memory>
#include <vector>

#include "sdk/common/IFullScreenAdClient.h"

namespace Pivra::Api {

class FullScreenAd {
public:
    explicit FullScreenAd(const Text& adUnitId);
    ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    SdkEvent<EventArgs> OnAdLoaded;
    SdkEvent<FailedEventArgs> OnAdFailed;
    SdkEvent<EventArgs> OnAdOpened;
    SdkEvent<EventArgs> OnAdClosed;
    SdkEvent<EventArgs> OnAdLeavingApplication;

    Text adUnitId;

    void LoadAd();
    bool IsLoaded();
    void ShowAd();
    void Destroy();

    const std::shared_ptr<Common::IFullScreenAdClient>& client() const { return client_; }

private:
    std::shared_ptr<Common::IFullScreenAdClient> client_;
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace Pivra::Api
