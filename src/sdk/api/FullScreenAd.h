#pragma once
// A full-screen ad unit (see AdUnit).
#include "sdk/api/AdUnit.h"
#include "sdk/common/IFullScreenAdClient.h"

namespace Pivra::Api {

class FullScreenAd : public AdUnit<Common::IFullScreenAdClient> {
public:
    /// Builds the unit's client and hands it `adUnitId`.
    explicit FullScreenAd(const Text& adUnitId);

    /// Asks the client to destroy the ad.
    void Destroy();
};

}  // namespace Pivra::Api
