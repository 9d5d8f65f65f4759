#pragma once
// The desktop sandbox's ad clients. A load answers as the sandbox file says (loaded, failed, or
// never); a show of a loaded ad asks the player through the presenter (an ad screen with a
// close button and, for rewarded videos, the reward) or answers at once. Every event is raised
// on the sandbox's worker thread; a shown ad must be loaded again. Operations on the main thread.
#include <atomic>
#include <memory>

#include "sdk/common/IBannerAdClient.h"
#include "sdk/common/IFullScreenAdClient.h"
#include "sdk/common/IInterstitialAdClient.h"
#include "sdk/common/IRewardVideoAdClient.h"
#include "sdk/desktop/Sandbox.h"

namespace Pivra::Desktop {

/// The course of a sandbox ad, shared by the four kinds. `Sink` receives the events.
class SandboxAd {
public:
    struct Sink {
        virtual ~Sink() = default;
        virtual void Loaded() = 0;
        virtual void Failed(const std::string& message) = 0;
        virtual void Opened() = 0;
        virtual void Started() {}
        virtual void Rewarded(const std::string& /*type*/, float /*amount*/) {}
        virtual void Completed() {}
        virtual void Closed() = 0;
    };

    SandboxAd(std::shared_ptr<Sandbox> sandbox, const AdAnswers& answers, const char* kindName);
    void Load(std::weak_ptr<Sink> sink);
    bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
    /// `screen` is the ad screen kind, absent for banners (shown without asking).
    void Show(std::weak_ptr<Sink> sink, std::optional<AdRequest::Kind> screen);

    const std::shared_ptr<Sandbox>& sandbox() const { return sandbox_; }

private:
    void Finish(std::weak_ptr<Sink> sink, AdChoice choice, bool rewarded);

    std::shared_ptr<Sandbox> sandbox_;
    AdAnswers answers_;
    const char* kindName_;
    std::atomic<bool> loaded_{false};
};

class SandboxBannerAdClient : public Common::IBannerAdClient, public SandboxAd::Sink,
                              public std::enable_shared_from_this<SandboxBannerAdClient> {
public:
    explicit SandboxBannerAdClient(std::shared_ptr<Sandbox> sandbox);
    Api::SdkEvent<Api::EventArgs>& OnAdLoaded() override { return onAdLoaded_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() override { return onAdFailed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdOpened() override { return onAdOpened_; }
    Api::SdkEvent<Api::EventArgs>& OnAdClosed() override { return onAdClosed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() override { return onAdLeavingApplication_; }
    void Create(Api::AdPosition position, const Api::Text& adUnitId) override;
    void LoadAd() override;
    bool IsLoaded() override;
    void ShowAd() override;
    void ShowAd(Api::AdPosition position) override;
    void HideAd() override;
    void Destroy() override;

private:
    void Loaded() override;
    void Failed(const std::string& message) override;
    void Opened() override;
    void Closed() override;

    SandboxAd ad_;
    Api::AdPosition position_ = Api::AdPosition::NONE;
    Api::SdkEvent<Api::EventArgs> onAdLoaded_;
    Api::SdkEvent<Api::FailedEventArgs> onAdFailed_;
    Api::SdkEvent<Api::EventArgs> onAdOpened_;
    Api::SdkEvent<Api::EventArgs> onAdClosed_;
    Api::SdkEvent<Api::EventArgs> onAdLeavingApplication_;
};

class SandboxInterstitialAdClient : public Common::IInterstitialAdClient, public SandboxAd::Sink,
                                    public std::enable_shared_from_this<SandboxInterstitialAdClient> {
public:
    explicit SandboxInterstitialAdClient(std::shared_ptr<Sandbox> sandbox);
    Api::SdkEvent<Api::EventArgs>& OnAdLoaded() override { return onAdLoaded_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() override { return onAdFailed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdOpened() override { return onAdOpened_; }
    Api::SdkEvent<Api::EventArgs>& OnAdClicked() override { return onAdClicked_; }
    Api::SdkEvent<Api::EventArgs>& OnAdClosed() override { return onAdClosed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() override { return onAdLeavingApplication_; }
    void Create(const Api::Text& adUnitId) override;
    void LoadAd() override;
    bool IsLoaded() override;
    void ShowAd() override;
    void Destroy() override;

private:
    void Loaded() override;
    void Failed(const std::string& message) override;
    void Opened() override;
    void Closed() override;

    SandboxAd ad_;
    Api::SdkEvent<Api::EventArgs> onAdLoaded_;
    Api::SdkEvent<Api::FailedEventArgs> onAdFailed_;
    Api::SdkEvent<Api::EventArgs> onAdOpened_;
    Api::SdkEvent<Api::EventArgs> onAdClicked_;
    Api::SdkEvent<Api::EventArgs> onAdClosed_;
    Api::SdkEvent<Api::EventArgs> onAdLeavingApplication_;
};

class SandboxFullScreenAdClient : public Common::IFullScreenAdClient, public SandboxAd::Sink,
                                  public std::enable_shared_from_this<SandboxFullScreenAdClient> {
public:
    explicit SandboxFullScreenAdClient(std::shared_ptr<Sandbox> sandbox);
    Api::SdkEvent<Api::EventArgs>& OnAdLoaded() override { return onAdLoaded_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() override { return onAdFailed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdOpened() override { return onAdOpened_; }
    Api::SdkEvent<Api::EventArgs>& OnAdClosed() override { return onAdClosed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() override { return onAdLeavingApplication_; }
    void Create(const Api::Text& adUnitId) override;
    void LoadAd() override;
    bool IsLoaded() override;
    void ShowAd() override;
    void Destroy() override;

private:
    void Loaded() override;
    void Failed(const std::string& message) override;
    void Opened() override;
    void Closed() override;

    SandboxAd ad_;
    Api::SdkEvent<Api::EventArgs> onAdLoaded_;
    Api::SdkEvent<Api::FailedEventArgs> onAdFailed_;
    Api::SdkEvent<Api::EventArgs> onAdOpened_;
    Api::SdkEvent<Api::EventArgs> onAdClosed_;
    Api::SdkEvent<Api::EventArgs> onAdLeavingApplication_;
};

class SandboxRewardVideoAdClient : public Common::IRewardVideoAdClient, public SandboxAd::Sink,
                                   public std::enable_shared_from_this<SandboxRewardVideoAdClient> {
public:
    explicit SandboxRewardVideoAdClient(std::shared_ptr<Sandbox> sandbox);
    Api::SdkEvent<Api::EventArgs>& OnAdLoaded() override { return onAdLoaded_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() override { return onAdFailed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdOpened() override { return onAdOpened_; }
    Api::SdkEvent<Api::EventArgs>& OnAdStarted() override { return onAdStarted_; }
    Api::SdkEvent<Api::Reward>& OnAdRewarded() override { return onAdRewarded_; }
    Api::SdkEvent<Api::EventArgs>& OnAdClosed() override { return onAdClosed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() override { return onAdLeavingApplication_; }
    Api::SdkEvent<Api::EventArgs>& OnAdCompleted() override { return onAdCompleted_; }
    void Create(const Api::Text& adUnitId) override;
    void LoadAd() override;
    bool IsLoaded() override;
    void ShowAd() override;
    void SetUserId(const Api::Text& userId) override;

private:
    void Loaded() override;
    void Failed(const std::string& message) override;
    void Opened() override;
    void Started() override;
    void Rewarded(const std::string& type, float amount) override;
    void Completed() override;
    void Closed() override;

    SandboxAd ad_;
    Api::SdkEvent<Api::EventArgs> onAdLoaded_;
    Api::SdkEvent<Api::FailedEventArgs> onAdFailed_;
    Api::SdkEvent<Api::EventArgs> onAdOpened_;
    Api::SdkEvent<Api::EventArgs> onAdStarted_;
    Api::SdkEvent<Api::Reward> onAdRewarded_;
    Api::SdkEvent<Api::EventArgs> onAdClosed_;
    Api::SdkEvent<Api::EventArgs> onAdLeavingApplication_;
    Api::SdkEvent<Api::EventArgs> onAdCompleted_;
};

}  // namespace Pivra::Desktop
