#pragma once
// The Android client of the rewarded video; every event starts with a do-nothing handler. The reward carries the sticky reward amount: the first reward ever received stores its amount under "r_amount" in the preferences store, and every later reward reports that stored amount. It is itself the Java interface proxy for
// "com.pivra.sdkproxy.OnAdListener" that its loads hand to the Java side, so every ad callback
// reaches this client, on the Java thread, and is raised there with the client as sender.
// Operations on the main thread; errors of the bridge or the Java side propagate.
#include "engine/java/JavaProxy.h"
#include "sdk/android/JavaSdk.h"
#include "sdk/common/IRewardVideoAdClient.h"

namespace Pivra::Android {

class RewardVideoAdClient : public Common::IRewardVideoAdClient {
public:
    /// Becomes the listener proxy, reads the current activity and creates its own Java SDK
    /// object. Throws engine::java::JavaError.
    RewardVideoAdClient();

    Api::SdkEvent<Api::EventArgs>& OnAdLoaded() override { return onAdLoaded_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() override { return onAdFailed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdOpened() override { return onAdOpened_; }
    Api::SdkEvent<Api::EventArgs>& OnAdStarted() override { return onAdStarted_; }
    Api::SdkEvent<Api::Reward>& OnAdRewarded() override { return onAdRewarded_; }
    Api::SdkEvent<Api::EventArgs>& OnAdClosed() override { return onAdClosed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() override { return onAdLeavingApplication_; }
    Api::SdkEvent<Api::EventArgs>& OnAdCompleted() override { return onAdCompleted_; }

    /// Does nothing (the id is not used).
    void Create(const Api::Text& adUnitId) override;
    void LoadAd() override;
    bool IsLoaded() override;
    void ShowAd() override;
    /// Does nothing.
    void SetUserId(const Api::Text& userId) override;
    /// "destroyRewardVideoAd"(activity); not part of the client interface.
    void Destroy();

private:
    Api::SdkEvent<Api::EventArgs> onAdLoaded_;
    Api::SdkEvent<Api::FailedEventArgs> onAdFailed_;
    Api::SdkEvent<Api::EventArgs> onAdOpened_;
    Api::SdkEvent<Api::EventArgs> onAdStarted_;
    Api::SdkEvent<Api::Reward> onAdRewarded_;
    Api::SdkEvent<Api::EventArgs> onAdClosed_;
    Api::SdkEvent<Api::EventArgs> onAdLeavingApplication_;
    Api::SdkEvent<Api::EventArgs> onAdCompleted_;
    engine::java::JavaProxy listener_;
    JavaSdk java_;
};

}  // namespace Pivra::Android
