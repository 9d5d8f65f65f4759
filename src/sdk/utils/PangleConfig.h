#pragma once
// PangleConfig: identifiers for the Pangle ad network, filled from the deployment's settings.
// The ad scheduler holds one; no flow reads them.
#include <string>

namespace Pivra::Utils {

struct PangleConfig {
    std::string appid;                ///< Pangle application identifier
    std::string banner_slotid;        ///< banner slot identifier
    std::string splash_slotid;        ///< splash slot identifier
    std::string interstitial_slotid;  ///< interstitial slot identifier
    std::string rewardvideo_slotid;   ///< rewarded-video slot identifier
};

}  // namespace Pivra::Utils
