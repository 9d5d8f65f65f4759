#include "sdk/desktop/SandboxAdClients.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Pivra::Desktop {

using Api::EventArgs;

namespace {

std::shared_ptr<Api::FailedEventArgs> Failure(const std::string& message) {
    auto args = std::make_shared<Api::FailedEventArgs>();
    args->Message = message;
    return args;
}

}  // namespace

// ---- SandboxAd ----

SandboxAd::SandboxAd(std::shared_ptr<Sandbox> sandbox, const AdAnswers& answers, const char* kindName)
    : sandbox_(std::move(sandbox)), answers_(answers), kindName_(kindName) {}

void SandboxAd::Load(std::weak_ptr<Sink> sink) {
    engine::Log::Info(fmt::format("sandbox: load {}", kindName_));
    switch (answers_.load) {
        case AnswerMode::Ask:
        case AnswerMode::Succeed:
            sandbox_->Deliver([this, sink] {
                auto s = sink.lock();
                if (!s) return;
                loaded_.store(true, std::memory_order_release);
                s->Loaded();
            });
            break;
        case AnswerMode::Fail:
            sandbox_->Deliver([this, sink] {
                if (auto s = sink.lock()) s->Failed(fmt::format("sandbox: {} failed to load", kindName_));
            });
            break;
        case AnswerMode::Cancel:
            // A load that never answers, as a network without fill behaves.
            break;
    }
}

void SandboxAd::Show(std::weak_ptr<Sink> sink, std::optional<AdRequest::Kind> screen) {
    engine::Log::Info(fmt::format("sandbox: show {}", kindName_));
    if (!IsLoaded()) {
        sandbox_->Deliver([this, sink] {
            if (auto s = sink.lock()) s->Failed(fmt::format("sandbox: no {} loaded", kindName_));
        });
        return;
    }
    if (!screen) {
        // A banner is shown in place, without asking.
        sandbox_->Deliver([sink] {
            if (auto s = sink.lock()) s->Opened();
        });
        return;
    }
    loaded_.store(false, std::memory_order_release);
    bool rewarded = *screen == AdRequest::Kind::RewardVideo;
    switch (answers_.show) {
        case AnswerMode::Succeed: return Finish(sink, AdChoice::Completed, rewarded);
        case AnswerMode::Cancel: return Finish(sink, AdChoice::Closed, rewarded);
        case AnswerMode::Fail: return Finish(sink, AdChoice::Failed, rewarded);
        case AnswerMode::Ask: break;
    }
    SandboxPresenter* presenter = sandbox_->presenter();
    if (presenter == nullptr) {
        engine::Log::Warn("sandbox: nobody to ask, the ad is closed");
        return Finish(sink, AdChoice::Closed, rewarded);
    }
    const SandboxConfig& c = sandbox_->config();
    AdRequest request{*screen, rewarded ? fmt::format("{} x{}", c.rewardType, c.rewardAmount) : std::string()};
    presenter->ShowAdScreen(request, [this, sink, rewarded](AdChoice choice) { Finish(sink, choice, rewarded); });
}

void SandboxAd::Finish(std::weak_ptr<Sink> sink, AdChoice choice, bool rewarded) {
    sandbox_->Deliver([this, sink, choice, rewarded] {
        auto s = sink.lock();
        if (!s) return;
        if (choice == AdChoice::Failed) {
            s->Failed(fmt::format("sandbox: {} failed to show", kindName_));
            return;
        }
        s->Opened();
        if (rewarded) s->Started();
        if (rewarded && choice == AdChoice::Completed) {
            s->Rewarded(sandbox_->config().rewardType, sandbox_->config().rewardAmount);
            s->Completed();
        }
        s->Closed();
    });
}

// ---- banner ----

SandboxBannerAdClient::SandboxBannerAdClient(std::shared_ptr<Sandbox> sandbox)
    : ad_(sandbox, sandbox->config().banner, "banner") {}
void SandboxBannerAdClient::Create(Api::AdPosition position, const Api::Text&) { position_ = position; }
void SandboxBannerAdClient::LoadAd() { ad_.Load(weak_from_this()); }
bool SandboxBannerAdClient::IsLoaded() { return ad_.IsLoaded(); }
void SandboxBannerAdClient::ShowAd() { ad_.Show(weak_from_this(), std::nullopt); }
void SandboxBannerAdClient::ShowAd(Api::AdPosition position) {
    engine::Log::Info(fmt::format("sandbox: banner at {}", Api::AdPositionName(position)));
    ad_.Show(weak_from_this(), std::nullopt);
}
void SandboxBannerAdClient::HideAd() {
    engine::Log::Info("sandbox: hide banner");
    std::weak_ptr<SandboxBannerAdClient> weak = weak_from_this();
    ad_.sandbox()->Deliver([weak] {
        if (auto s = weak.lock()) s->Closed();
    });
}
void SandboxBannerAdClient::Destroy() { engine::Log::Info("sandbox: destroy banner"); }
void SandboxBannerAdClient::Loaded() { onAdLoaded_.Raise(static_cast<Common::IBannerAdClient*>(this), EventArgs::Empty()); }
void SandboxBannerAdClient::Failed(const std::string& m) { onAdFailed_.Raise(static_cast<Common::IBannerAdClient*>(this), Failure(m)); }
void SandboxBannerAdClient::Opened() { onAdOpened_.Raise(static_cast<Common::IBannerAdClient*>(this), EventArgs::Empty()); }
void SandboxBannerAdClient::Closed() { onAdClosed_.Raise(static_cast<Common::IBannerAdClient*>(this), EventArgs::Empty()); }

// ---- interstitial ----

SandboxInterstitialAdClient::SandboxInterstitialAdClient(std::shared_ptr<Sandbox> sandbox)
    : ad_(sandbox, sandbox->config().interstitial, "interstitial") {}
void SandboxInterstitialAdClient::Create(const Api::Text&) {}
void SandboxInterstitialAdClient::LoadAd() { ad_.Load(weak_from_this()); }
bool SandboxInterstitialAdClient::IsLoaded() { return ad_.IsLoaded(); }
void SandboxInterstitialAdClient::ShowAd() { ad_.Show(weak_from_this(), AdRequest::Kind::Interstitial); }
void SandboxInterstitialAdClient::Destroy() { engine::Log::Info("sandbox: destroy interstitial"); }
void SandboxInterstitialAdClient::Loaded() { onAdLoaded_.Raise(static_cast<Common::IInterstitialAdClient*>(this), EventArgs::Empty()); }
void SandboxInterstitialAdClient::Failed(const std::string& m) { onAdFailed_.Raise(static_cast<Common::IInterstitialAdClient*>(this), Failure(m)); }
void SandboxInterstitialAdClient::Opened() { onAdOpened_.Raise(static_cast<Common::IInterstitialAdClient*>(this), EventArgs::Empty()); }
void SandboxInterstitialAdClient::Closed() { onAdClosed_.Raise(static_cast<Common::IInterstitialAdClient*>(this), EventArgs::Empty()); }

// ---- full screen ----

SandboxFullScreenAdClient::SandboxFullScreenAdClient(std::shared_ptr<Sandbox> sandbox)
    : ad_(sandbox, sandbox->config().fullScreen, "full-screen ad") {}
void SandboxFullScreenAdClient::Create(const Api::Text&) {}
void SandboxFullScreenAdClient::LoadAd() { ad_.Load(weak_from_this()); }
bool SandboxFullScreenAdClient::IsLoaded() { return ad_.IsLoaded(); }
void SandboxFullScreenAdClient::ShowAd() { ad_.Show(weak_from_this(), AdRequest::Kind::FullScreen); }
void SandboxFullScreenAdClient::Destroy() { engine::Log::Info("sandbox: destroy full-screen ad"); }
void SandboxFullScreenAdClient::Loaded() { onAdLoaded_.Raise(static_cast<Common::IFullScreenAdClient*>(this), EventArgs::Empty()); }
void SandboxFullScreenAdClient::Failed(const std::string& m) { onAdFailed_.Raise(static_cast<Common::IFullScreenAdClient*>(this), Failure(m)); }
void SandboxFullScreenAdClient::Opened() { onAdOpened_.Raise(static_cast<Common::IFullScreenAdClient*>(this), EventArgs::Empty()); }
void SandboxFullScreenAdClient::Closed() { onAdClosed_.Raise(static_cast<Common::IFullScreenAdClient*>(this), EventArgs::Empty()); }

// ---- rewarded video ----

SandboxRewardVideoAdClient::SandboxRewardVideoAdClient(std::shared_ptr<Sandbox> sandbox)
    : ad_(sandbox, sandbox->config().rewardVideo, "rewarded video") {}
void SandboxRewardVideoAdClient::Create(const Api::Text&) {}
void SandboxRewardVideoAdClient::LoadAd() { ad_.Load(weak_from_this()); }
bool SandboxRewardVideoAdClient::IsLoaded() { return ad_.IsLoaded(); }
void SandboxRewardVideoAdClient::ShowAd() { ad_.Show(weak_from_this(), AdRequest::Kind::RewardVideo); }
void SandboxRewardVideoAdClient::SetUserId(const Api::Text&) {}
void SandboxRewardVideoAdClient::Loaded() { onAdLoaded_.Raise(static_cast<Common::IRewardVideoAdClient*>(this), EventArgs::Empty()); }
void SandboxRewardVideoAdClient::Failed(const std::string& m) { onAdFailed_.Raise(static_cast<Common::IRewardVideoAdClient*>(this), Failure(m)); }
void SandboxRewardVideoAdClient::Opened() { onAdOpened_.Raise(static_cast<Common::IRewardVideoAdClient*>(this), EventArgs::Empty()); }
void SandboxRewardVideoAdClient::Started() { onAdStarted_.Raise(static_cast<Common::IRewardVideoAdClient*>(this), EventArgs::Empty()); }
void SandboxRewardVideoAdClient::Rewarded(const std::string& type, float amount) {
    auto reward = std::make_shared<Api::Reward>();
    reward->Type = type;
    reward->Amount = amount;
    onAdRewarded_.Raise(static_cast<Common::IRewardVideoAdClient*>(this), reward);
}
void SandboxRewardVideoAdClient::Completed() { onAdCompleted_.Raise(static_cast<Common::IRewardVideoAdClient*>(this), EventArgs::Empty()); }
void SandboxRewardVideoAdClient::Closed() { onAdClosed_.Raise(static_cast<Common::IRewardVideoAdClient*>(this), EventArgs::Empty()); }

}  // namespace Pivra::Desktop
