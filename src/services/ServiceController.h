#pragma once
// ServiceController: holds the studio's service components in its object and descendants and
// finds them again on every read. Single instance: the first to wake claims `instance` and
// survives scene loads; a later one removes its own object. Main thread only.
#include "engine/core/Component.h"

namespace Tessaro::Services {

class AdsController;
class IAPController;
class ISocialController;
class FacebookController;

class ServiceController : public engine::Component {
public:
    static ServiceController* instance;

    void Awake() override;
    void OnDestroy() override;

    /// The first component of the kind on this object or its descendants; nullptr when none.
    AdsController* Advertisement() const;
    IAPController* InappPurchase() const;
    ISocialController* Social() const;
    FacebookController* Facebook() const;
};

}  // namespace Tessaro::Services
