#pragma once
// FacebookController: the studio's Facebook hooks. They only log; nothing calls them.
#include "engine/core/Component.h"

namespace Tessaro::Services {

class FacebookController : public engine::Component {
public:
    /// Logs "OnInitComplete".
    void OnInitComplete();
    /// Logs "OnHideUnity" with whether the game is shown.
    void OnHideUnity(bool isGameShown);
};

}  // namespace Tessaro::Services
