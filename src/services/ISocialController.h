#pragma once
// ISocialController: what the studio bridge asks of the game's social component (rating,
// sharing, the studio's pages). The menus provide the component (SocialController derives from
// this); ServiceController finds it among its descendants. Main thread only.
#include "engine/core/Component.h"

namespace Tessaro::Services {

class ISocialController : public engine::Component {
public:
    virtual void RateGame() = 0;
    virtual void ShareGame() = 0;
    virtual void OpenFacebookPage() = 0;
    virtual void OpenInstaPage() = 0;
};

}  // namespace Tessaro::Services
