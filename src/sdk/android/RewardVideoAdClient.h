#pragma once
// The Android client of the rewarded video (see AdClientBase); every event starts with a
// do-nothing handler. The reward carries the sticky reward amount: the first reward ever
// received stores its amount under "r_amount" in the preferences store, and every later reward
// reports that stored amount.
#include "sdk/android/AdClientBase.h"

namespace Pivra::Android {

class RewardVideoAdClient : public AdClientBase<Common::RewardVideoAdClientEvents> {
public:
    /// Subscribes the do-nothing handlers, becomes the listener proxy, reads the current
    /// activity and creates its own Java SDK object. Throws engine::java::JavaError.
    RewardVideoAdClient();

    /// Does nothing (the id is not used).
    void Create(const Api::Text& adUnitId) override;
    /// Does nothing.
    void SetUserId(const Api::Text& userId) override;
    /// "destroyRewardVideoAd"(activity); not part of the client interface.
    void Destroy();
};

}  // namespace Pivra::Android
