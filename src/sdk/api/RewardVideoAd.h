#pragma once
// The rewarded video ad unit (see AdUnit), with its own class-wide instance. It also reports the
// video's start, the reward and the completion; the reward event carries the reward type and
// the sticky reward amount (see the Android client).
#include "sdk/api/AdUnit.h"
#include "sdk/api/Reward.h"
#include "sdk/common/IRewardVideoAdClient.h"

namespace Pivra::Api {

class RewardVideoAd : public AdUnit<Common::IRewardVideoAdClient> {
public:
    /// Builds the unit's client and hands it `adUnitId`.
    explicit RewardVideoAd(const Text& adUnitId);
    ~RewardVideoAd();

    /// The class-wide unit, made on first read with an absent id and its own client; it lives
    /// until the process ends. Main thread.
    static RewardVideoAd& Instance();

    SdkEvent<EventArgs> OnAdStarted;     ///< the video started playing
    SdkEvent<Reward> OnAdRewarded;       ///< the player earned the reward (type, amount)
    SdkEvent<EventArgs> OnAdCompleted;   ///< the video played to its end

    /// Does nothing: the user id is not forwarded.
    void SetUserId(const Text& userId);

private:
    static RewardVideoAd* instance_;   ///< the unit behind Instance(), made on first use
};

}  // namespace Pivra::Api
