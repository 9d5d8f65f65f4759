#pragma once
// IAdNetwork: the shape of an ad network driver. Nothing in the game implements it; ads go
// through the SDK's ad scheduler.
#include "services/StudioEvents.h"

namespace Tessaro::AdNetwork {

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    virtual void Init() = 0;
    virtual bool ShowIntersitial() = 0;
    virtual bool IsRewardedReady() = 0;
    virtual bool ShowRewarded(Services::Event onCompletedEvent) = 0;
    virtual bool ShowBanner() = 0;
};

}  // namespace Tessaro::AdNetwork
