#pragma once
// The Android client of the full-screen ad. It is itself the Java interface proxy for
// "com.pivra.sdkproxy.OnAdListener" that its loads hand to the Java side, so every ad callback
// reaches this client, on the Java thread, and is raised there with the client as sender.
// Operations on the main thread; errors of the bridge or the Java side propagate.
#include "engine/java/JavaProxy.h"
#include "sdk/android/JavaSdk.h"
#include "sdk/common/IFullScreenAdClient.h"

namespace Pivra::Android {

class FullScreenAdClient : public Common::IFullScreenAdClient {
public:
    /// Becomes the listener proxy, reads the current activity and creates its own Java SDK
    /// object. Throws engine::java::JavaError.
    FullScreenAdClient();

    Api::SdkEvent<Api::EventArgs>& OnAdLoaded() override { return onAdLoaded_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() override { return onAdFailed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdOpened() override { return onAdOpened_; }
    Api::SdkEvent<Api::EventArgs>& OnAdClosed() override { return onAdClosed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() override { return onAdLeavingApplication_; }

    /// Does nothing (the id is not used).
    void Create(const Api::Text& adUnitId) override;
    void LoadAd() override;
    bool IsLoaded() override;
    void ShowAd() override;
    void Destroy() override;

private:
    Api::SdkEvent<Api::EventArgs> onAdLoaded_;
    Api::SdkEvent<Api::FailedEventArgs> onAdFailed_;
    Api::SdkEvent<Api::EventArgs> onAdOpened_;
    Api::SdkEvent<Api::EventArgs> onAdClosed_;
    Api::SdkEvent<Api::EventArgs> onAdLeavingApplication_;
    engine::java::JavaProxy listener_;
    JavaSdk java_;
};

}  // namespace Pivra::Android
