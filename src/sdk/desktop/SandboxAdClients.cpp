/*
 * Acts out the loading and showing of ads from configured answers, without any ad network. A
 * client passes itself as a weak sink to its SandboxAd, which decides the result on the calling
 * thread and queues a function on the sandbox's worker; that function calls the sink, and the sink
 * raises the public events. The loaded flag is the state both threads share, and it links the two
 * steps: a show without a finished load ends in a failure event. The kinds differ in their
 * answers, their screen and the extra events of the rewarded video.
 */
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
        // Loading puts no question to the player, so Ask counts as Succeed here.
        case AnswerMode::Ask:
        case AnswerMode::Succeed:
            sandbox_->Deliver([this, sink] {
                // The sink is the client that contains this object, so holding it locked also
                // keeps `this` alive for the rest of the function. If the client is already gone,
                // the outcome is dropped.
                auto s = sink.lock();
                if (!s) return;
                // Set before the event, so that a handler which checks IsLoaded or shows the ad at
                // once finds it loaded. The release store pairs with the acquire load in IsLoaded
                // on the main thread.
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
        // Even this immediate refusal goes through the worker, so callers get every failure
        // asynchronously and after the outcomes queued earlier.
        sandbox_->Deliver([this, sink] {
            if (auto s = sink.lock()) s->Failed(fmt::format("sandbox: no {} loaded", kindName_));
        });
        return;
    }
    // Banners leave before the flag is cleared below, so one load serves repeated shows and hides.
    if (!screen) {
        // A banner is shown in place, without asking.
        if (SandboxPresenter* presenter = sandbox_->presenter()) presenter->ShowBanner(true);
        sandbox_->Deliver([sink] {
            if (auto s = sink.lock()) s->Opened();
        });
        return;
    }
    // Used up before the answer is known: a second show while the ad screen is still open finds
    // nothing loaded and fails instead of opening another screen.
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
    // For a reward type "coins" and an amount of 2.5 the screen gets the text "coins x2.5"; the
    // other kinds pass an empty text.
    AdRequest request{*screen, rewarded ? fmt::format("{} x{}", c.rewardType, c.rewardAmount) : std::string()};
    presenter->ShowAdScreen(request, [this, sink, rewarded](AdChoice choice) { Finish(sink, choice, rewarded); });
}

void SandboxAd::Finish(std::weak_ptr<Sink> sink, AdChoice choice, bool rewarded) {
    // The whole course is raised in one go after the player has answered, so Opened does not mark
    // the moment the screen appears. A watched rewarded video gives Opened, Started, Rewarded,
    // Completed, Closed; one closed early gives Opened, Started, Closed; an interstitial gives
    // Opened, Closed; a failed show gives Failed alone.
    sandbox_->Deliver([this, sink, choice, rewarded] {
        auto s = sink.lock();
        if (!s) return;
        if (choice == AdChoice::Failed) {
            s->Failed(fmt::format("sandbox: {} failed to show", kindName_));
        } else {
            s->Opened();
            if (rewarded) s->Started();
            if (rewarded && choice == AdChoice::Completed) {
                s->Rewarded(sandbox_->config().rewardType, sandbox_->config().rewardAmount);
                s->Completed();
            }
            s->Closed();
        }
        // A refill acts as an automatic new load after the show, a failed show included. It is
        // skipped when loads are set to fail or never answer, since a refill would contradict that
        // setting.
        if (answers_.refill && answers_.load != AnswerMode::Fail && answers_.load != AnswerMode::Cancel) {
            loaded_.store(true, std::memory_order_release);
            s->Loaded();
        }
    });
}

// ---- what the kinds share ----

template <class Events>
SandboxAdClient<Events>::SandboxAdClient(std::shared_ptr<Sandbox> sandbox, const AdAnswers& answers,
                                         const char* kindName, std::optional<AdRequest::Kind> screen)
    : ad_(std::move(sandbox), answers, kindName), screen_(screen) {}

// The client must be owned by a shared_ptr: otherwise weak_from_this is empty and each outcome is
// silently dropped. `this->` is needed because the bases depend on the template parameter.
template <class Events>
void SandboxAdClient<Events>::LoadAd() { ad_.Load(this->weak_from_this()); }
template <class Events>
bool SandboxAdClient<Events>::IsLoaded() { return ad_.IsLoaded(); }
template <class Events>
void SandboxAdClient<Events>::ShowAd() { ad_.Show(this->weak_from_this(), screen_); }
template <class Events>
void SandboxAdClient<Events>::LogDestroy() const {
    engine::Log::Info(fmt::format("sandbox: destroy {}", ad_.kindName()));
}

template <class Events>
void SandboxAdClient<Events>::Loaded() { this->onAdLoaded_.Raise(this->sender(), EventArgs::Empty()); }
template <class Events>
void SandboxAdClient<Events>::Failed(const std::string& m) { this->onAdFailed_.Raise(this->sender(), Failure(m)); }
template <class Events>
void SandboxAdClient<Events>::Opened() { this->onAdOpened_.Raise(this->sender(), EventArgs::Empty()); }
template <class Events>
void SandboxAdClient<Events>::Closed() { this->onAdClosed_.Raise(this->sender(), EventArgs::Empty()); }

// The member bodies above are visible only here and the header declares these instantiations
// extern, so a new kind of ad needs a line in both places.
template class SandboxAdClient<Common::BannerAdClientEvents>;
template class SandboxAdClient<Common::FullScreenAdClientEvents>;
template class SandboxAdClient<Common::InterstitialAdClientEvents>;
template class SandboxAdClient<Common::RewardVideoAdClientEvents>;

// ---- banner ----

SandboxBannerAdClient::SandboxBannerAdClient(std::shared_ptr<Sandbox> sandbox)
    : SandboxAdClient(sandbox, sandbox->config().banner, "banner", std::nullopt) {}
void SandboxBannerAdClient::Create(Api::AdPosition position, const Api::Text&) { position_ = position; }
// Leaves position_ as Create set it and joins the common show, so a banner that is not loaded
// still ends in a failure event.
void SandboxBannerAdClient::ShowAd(Api::AdPosition position) {
    engine::Log::Info(fmt::format("sandbox: banner at {}", Api::AdPositionName(position)));
    ShowAd();
}
// The overlay goes at once, while Closed follows on the worker behind any Opened still queued. It
// is raised whether or not a banner was showing.
void SandboxBannerAdClient::HideAd() {
    engine::Log::Info("sandbox: hide banner");
    if (SandboxPresenter* presenter = ad_.sandbox()->presenter()) presenter->ShowBanner(false);
    // Held as a Sink because Closed is public there but private in the client template.
    std::weak_ptr<SandboxAd::Sink> weak = weak_from_this();
    ad_.sandbox()->Deliver([weak] {
        if (auto s = weak.lock()) s->Closed();
    });
}
// Takes the banner off the screen without raising Closed, unlike HideAd.
void SandboxBannerAdClient::Destroy() {
    if (SandboxPresenter* presenter = ad_.sandbox()->presenter()) presenter->ShowBanner(false);
    LogDestroy();
}

// ---- interstitial ----

SandboxInterstitialAdClient::SandboxInterstitialAdClient(std::shared_ptr<Sandbox> sandbox)
    : SandboxAdClient(sandbox, sandbox->config().interstitial, "interstitial", AdRequest::Kind::Interstitial) {}
// The ad unit id is not used: answers are configured for each kind of ad, not for each unit.
void SandboxInterstitialAdClient::Create(const Api::Text&) {}
void SandboxInterstitialAdClient::Destroy() { LogDestroy(); }

// ---- full screen ----

SandboxFullScreenAdClient::SandboxFullScreenAdClient(std::shared_ptr<Sandbox> sandbox)
    : SandboxAdClient(sandbox, sandbox->config().fullScreen, "full-screen ad", AdRequest::Kind::FullScreen) {}
void SandboxFullScreenAdClient::Create(const Api::Text&) {}
void SandboxFullScreenAdClient::Destroy() { LogDestroy(); }

// ---- rewarded video ----

SandboxRewardVideoAdClient::SandboxRewardVideoAdClient(std::shared_ptr<Sandbox> sandbox)
    : SandboxAdClient(sandbox, sandbox->config().rewardVideo, "rewarded video", AdRequest::Kind::RewardVideo) {}
void SandboxRewardVideoAdClient::Create(const Api::Text&) {}
void SandboxRewardVideoAdClient::SetUserId(const Api::Text&) {}
void SandboxRewardVideoAdClient::Started() { onAdStarted_.Raise(sender(), EventArgs::Empty()); }
// Builds a new Reward for each raise, so one that a handler keeps is not overwritten by the next
// video.
void SandboxRewardVideoAdClient::Rewarded(const std::string& type, float amount) {
    auto reward = std::make_shared<Api::Reward>();
    reward->Type = type;
    reward->Amount = amount;
    onAdRewarded_.Raise(sender(), reward);
}
void SandboxRewardVideoAdClient::Completed() { onAdCompleted_.Raise(sender(), EventArgs::Empty()); }

}  // namespace Pivra::Desktop
