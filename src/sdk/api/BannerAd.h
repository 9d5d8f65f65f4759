#pragma once
// A banner ad unit. It obtains its own client from PivraClientFactory, forwards every operation
// to it and re-raises the client's events with itself as sender. Without a client every
// operation does nothing and IsLoaded answers false. Operations on the main thread; events on
// the thread the client raises them on.
#include <functional>
#include <memory>
#include <vector>

#include "sdk/common/IBannerAdClient.h"

namespace Pivra::Api {

class BannerAd {
public:
    /// Builds the unit's client and hands it `position` and `adUnitId`.
    BannerAd(AdPosition position, const Text& adUnitId);
    ~BannerAd();
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    SdkEvent<EventArgs> OnAdLoaded;
    SdkEvent<FailedEventArgs> OnAdFailed;
    SdkEvent<EventArgs> OnAdOpened;
    SdkEvent<EventArgs> OnAdClosed;
    SdkEvent<EventArgs> OnAdLeavingApplication;

    /// The id given at construction (the Android client does not use it).
    Text adUnitId;
    /// The position given at construction; changing it later does not reach the client.
    AdPosition position;

    void LoadAd();
    bool IsLoaded();
    void ShowAd();
    /// Shows at `position`; the position the banner loads at stays as it was.
    void ShowAd(AdPosition position);
    void HideAd();
    void Destroy();

    const std::shared_ptr<Common::IBannerAdClient>& client() const { return client_; }

private:
    std::shared_ptr<Common::IBannerAdClient> client_;
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace Pivra::Api
