/*
 * Declares the calls and events through which a rewarded video is loaded, shown and followed, each
 * event handed out by reference so that subscribers attach to the implementation's own object.
 */
#pragma once
// Platform client of the rewarded video. Main thread for operations; events on the platform's thread.
#include "sdk/api/FailedEventArgs.h"
#include "sdk/api/Reward.h"
#include "sdk/api/SdkEvent.h"

namespace Pivra::Common {

class IRewardVideoAdClient {
public:
    // Virtual so that deleting a client through this interface runs the implementation's
    // destructor.
    virtual ~IRewardVideoAdClient() = default;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdLoaded() = 0;
    virtual Api::SdkEvent<Api::FailedEventArgs>& OnAdFailed() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdOpened() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdStarted() = 0;
    virtual Api::SdkEvent<Api::Reward>& OnAdRewarded() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdClosed() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdLeavingApplication() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnAdCompleted() = 0;

    virtual void Create(const Api::Text& adUnitId) = 0;
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() = 0;
    virtual void ShowAd() = 0;
    virtual void SetUserId(const Api::Text& userId) = 0;
};

}  // namespace Pivra::Common
