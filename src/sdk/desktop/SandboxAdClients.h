#pragma once
// The desktop sandbox's ad clients. A load answers as the sandbox file says (loaded, failed, or
// never); a show of a loaded ad asks the player through the presenter (an ad screen with a
// close button and, for rewarded videos, the reward) or answers at once. Every event is raised
// on the sandbox's worker thread; a shown ad must be loaded again. Operations on the main thread.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "sdk/common/AdClientEvents.h"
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
    /// The kind's name in log lines ("banner", "rewarded video", ...).
    const char* kindName() const { return kindName_; }

private:
    void Finish(std::weak_ptr<Sink> sink, AdChoice choice, bool rewarded);

    std::shared_ptr<Sandbox> sandbox_;
    AdAnswers answers_;
    const char* kindName_;
    std::atomic<bool> loaded_{false};
};

/// What the four sandbox ad clients share: the course of the ad, the kind's events (`Events`:
/// Common::BannerAdClientEvents, ...), and load, IsLoaded and show. A show asks for the ad
/// screen of `screen`; absent for the banner, which is shown in place without asking.
template <class Events>
class SandboxAdClient : public Events, public SandboxAd::Sink,
                        public std::enable_shared_from_this<SandboxAdClient<Events>> {
public:
    void LoadAd() override;
    bool IsLoaded() override;
    void ShowAd() override;

protected:
    /// `answers` and `kindName` as for SandboxAd.
    SandboxAdClient(std::shared_ptr<Sandbox> sandbox, const AdAnswers& answers, const char* kindName,
                    std::optional<AdRequest::Kind> screen);
    /// Logs "sandbox: destroy KIND"; the sandbox keeps nothing to destroy.
    void LogDestroy() const;

    SandboxAd ad_;

private:
    void Loaded() override;
    void Failed(const std::string& message) override;
    void Opened() override;
    void Closed() override;

    std::optional<AdRequest::Kind> screen_;
};

extern template class SandboxAdClient<Common::BannerAdClientEvents>;
extern template class SandboxAdClient<Common::FullScreenAdClientEvents>;
extern template class SandboxAdClient<Common::InterstitialAdClientEvents>;
extern template class SandboxAdClient<Common::RewardVideoAdClientEvents>;

class SandboxBannerAdClient : public SandboxAdClient<Common::BannerAdClientEvents> {
public:
    explicit SandboxBannerAdClient(std::shared_ptr<Sandbox> sandbox);
    void Create(Api::AdPosition position, const Api::Text& adUnitId) override;
    using SandboxAdClient::ShowAd;
    void ShowAd(Api::AdPosition position) override;
    void HideAd() override;
    void Destroy() override;

private:
    Api::AdPosition position_ = Api::AdPosition::NONE;
};

class SandboxInterstitialAdClient : public SandboxAdClient<Common::InterstitialAdClientEvents> {
public:
    explicit SandboxInterstitialAdClient(std::shared_ptr<Sandbox> sandbox);
    void Create(const Api::Text& adUnitId) override;
    void Destroy() override;
};

class SandboxFullScreenAdClient : public SandboxAdClient<Common::FullScreenAdClientEvents> {
public:
    explicit SandboxFullScreenAdClient(std::shared_ptr<Sandbox> sandbox);
    void Create(const Api::Text& adUnitId) override;
    void Destroy() override;
};

class SandboxRewardVideoAdClient : public SandboxAdClient<Common::RewardVideoAdClientEvents> {
public:
    explicit SandboxRewardVideoAdClient(std::shared_ptr<Sandbox> sandbox);
    void Create(const Api::Text& adUnitId) override;
    void SetUserId(const Api::Text& userId) override;

private:
    void Started() override;
    void Rewarded(const std::string& type, float amount) override;
    void Completed() override;
};

}  // namespace Pivra::Desktop
