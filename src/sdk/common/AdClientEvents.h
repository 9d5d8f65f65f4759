#pragma once
// The events of the ad clients, held for a client implementation and handed out through the
// accessors of the kind's client interface. AdClientEvents<Interface> holds the events every ad
// kind has (loaded, failed, opened, closed, leaving the application); the interstitial and the
// rewarded video add their own below. A client derives from its kind's events class; it raises
// the events, with sender() as sender, on whatever thread reports them.
#include "sdk/api/FailedEventArgs.h"
#include "sdk/api/Reward.h"
#include "sdk/api/SdkEvent.h"
#include "sdk/common/IBannerAdClient.h"
#include "sdk/common/IFullScreenAdClient.h"
#include "sdk/common/IInterstitialAdClient.h"
#include "sdk/common/IRewardVideoAdClient.h"

namespace Pivra::Common {

template <class Interface>
class AdClientEvents : public Interface {
public:
    Api::SdkEvent<Api::EventArgs>& OnAdLoaded() override { return onAdLoaded_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() override { return onAdFailed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdOpened() override { return onAdOpened_; }
    Api::SdkEvent<Api::EventArgs>& OnAdClosed() override { return onAdClosed_; }
    Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() override { return onAdLeavingApplication_; }

protected:
    /// The sender of this client's events: the client, seen as its interface.
    Api::Sender sender() const { return static_cast<const Interface*>(this); }

    Api::SdkEvent<Api::EventArgs> onAdLoaded_;
    Api::SdkEvent<Api::FailedEventArgs> onAdFailed_;
    Api::SdkEvent<Api::EventArgs> onAdOpened_;
    Api::SdkEvent<Api::EventArgs> onAdClosed_;
    Api::SdkEvent<Api::EventArgs> onAdLeavingApplication_;
};

/// The banner has the common events only.
using BannerAdClientEvents = AdClientEvents<IBannerAdClient>;
/// The full-screen ad has the common events only.
using FullScreenAdClientEvents = AdClientEvents<IFullScreenAdClient>;

/// The interstitial's events: the common ones and the click.
class InterstitialAdClientEvents : public AdClientEvents<IInterstitialAdClient> {
public:
    Api::SdkEvent<Api::EventArgs>& OnAdClicked() override { return onAdClicked_; }

protected:
    Api::SdkEvent<Api::EventArgs> onAdClicked_;
};

/// The rewarded video's events: the common ones, the start, the reward and the completion.
class RewardVideoAdClientEvents : public AdClientEvents<IRewardVideoAdClient> {
public:
    Api::SdkEvent<Api::EventArgs>& OnAdStarted() override { return onAdStarted_; }
    Api::SdkEvent<Api::Reward>& OnAdRewarded() override { return onAdRewarded_; }
    Api::SdkEvent<Api::EventArgs>& OnAdCompleted() override { return onAdCompleted_; }

protected:
    Api::SdkEvent<Api::EventArgs> onAdStarted_;
    Api::SdkEvent<Api::Reward> onAdRewarded_;
    Api::SdkEvent<Api::EventArgs> onAdCompleted_;
};

}  // namespace Pivra::Common
