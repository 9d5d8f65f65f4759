#pragma once
// The Android client of the banner. It is itself the Java interface proxy for
// "com.pivra.sdkproxy.OnAdListener" that its loads hand to the Java side, so every ad callback
// reaches this client, on the Java thread, and is raised there with the client as sender.
// Operations on the main thread; errors of the bridge or the Java side propagate.
#include "engine/java/JavaProxy.h"
#include "sdk/android/JavaSdk.h"
#include "sdk/common/IBannerAdClient.h"

namespace Pivra::Android {

class BannerAdClient : public Common::IBannerAdClient {
public:
    /// Becomes the listener proxy, reads the current activity and creates its own Java SDK
    /// object. Throws engine::java::JavaError.
    BannerAdClient();

    Api::SdkEvent<Api::EventArgs>& OnAdLoaded() override { return onAdLoaded_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() override { return onAdFailed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdOpened() override { return onAdOpened_; }
    Api::SdkEvent<Api::EventArgs>& OnAdClosed() override { return onAdClosed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() override { return onAdLeavingApplication_; }

    /// Stores `position` for later loads; the id is not used.
    void Create(Api::AdPosition position, const Api::Text& adUnitId) override;
    /// "loadBannerAd"(activity, the Java position of the stored position, this listener).
    void LoadAd() override;
    bool IsLoaded() override;
    void ShowAd() override;
    /// "showBannerAd"(activity, Java position of `position`); the stored position is kept.
    void ShowAd(Api::AdPosition position) override;
    void HideAd() override;
    void Destroy() override;

private:
    Api::SdkEvent<Api::EventArgs> onAdLoaded_;
    Api::SdkEvent<Api::FailedEventArgs> onAdFailed_;
    Api::SdkEvent<Api::EventArgs> onAdOpened_;
    Api::SdkEvent<Api::EventArgs> onAdClosed_;
    Api::SdkEvent<Api::EventArgs> onAdLeavingApplication_;
    Api::AdPosition position_ = Api::AdPosition::NONE;
    engine::java::JavaProxy listener_;
    JavaSdk java_;
};

}  // namespace Pivra::Android
