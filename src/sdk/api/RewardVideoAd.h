#pragma once
// The rewarded video ad unit; as BannerAd, with its own class-wide instance. The reward event
// carries the reward type and the sticky reward amount (see the Android client).
#include <functional>
#include <memory>
#include <vector>

#include "sdk/common/IRewardVideoAdClient.h"

namespace Pivra::Api {

class RewardVideoAd {
public:
    explicit RewardVideoAd(const Text& adUnitId);
    ~RewardVideoAd();
    RewardVideoAd(const RewardVideoAd&) = delete;
    RewardVideoAd& operator=(const RewardVideoAd&) = delete;

    /// The class-wide unit, made on first read with an absent id and its own client; it lives
    /// until the process ends. Main thread.
    static RewardVideoAd& Instance();

    SdkEvent<EventArgs> OnAdLoaded;
    SdkEvent<FailedEventArgs> OnAdFailed;
    SdkEvent<EventArgs> OnAdOpened;
    SdkEvent<EventArgs> OnAdStarted;
    SdkEvent<EventArgs> OnAdClosed;
    SdkEvent<Reward> OnAdRewarded;
    SdkEvent<EventArgs> OnAdLeavingApplication;
    SdkEvent<EventArgs> OnAdCompleted;

    Text adUnitId;

    void LoadAd();
    bool IsLoaded();
    void ShowAd();
    /// Does nothing: the user id is not forwarded.
    void SetUserId(const Text& userId);

    const std::shared_ptr<Common::IRewardVideoAdClient>& client() const { return client_; }

private:
    static RewardVideoAd* instance_;   ///< the unit behind Instance(), made on first use
    std::shared_ptr<Common::IRewardVideoAdClient> client_;
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace Pivra::Api
