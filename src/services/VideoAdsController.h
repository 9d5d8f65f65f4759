#pragma once
// VideoAdsController: holds the video ad network's 7-digit game id. Nothing reads it.
#include <string>

#include "engine/core/Component.h"
#include "services/StudioEvents.h"

namespace Tessaro::AdNetwork {

class VideoAdsController : public engine::Component {
public:
    std::string videoGameID = "0000000";
    Services::Event onCompletedEvent = [] {};   ///< created empty: invoking it does nothing
};

}  // namespace Tessaro::AdNetwork
