#pragma once
// AdmobController: holds the studio's AdMob account settings (an application id and one
// ad-unit id each for banner, interstitial and rewarded ads). Nothing reads them.
#include <string>

#include "engine/core/Component.h"
#include "services/StudioEvents.h"

namespace Tessaro::AdNetwork {

class AdmobController : public engine::Component {
public:
    /// AdMob's published test identifiers: this game serves its ads through the SDK.
    std::string appID = "ca-app-pub-3940256099942544~3347511713";
    std::string bannerID = "ca-app-pub-3940256099942544/6300978111";
    std::string intersitialID = "ca-app-pub-3940256099942544/1033173712";
    std::string rewardedID = "ca-app-pub-3940256099942544/5224354917";
    Services::Event onCompletedEvent;   ///< absent unless set with the object
};

}  // namespace Tessaro::AdNetwork
