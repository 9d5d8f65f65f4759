/*
 * Publishes one holder of the studio's services and finds each service by type in the holder's
 * object tree. Waking claims the static pointer and destruction releases it, so callers check
 * `instance` for null before asking for a service, and then check the service too.
 */
#include "services/ServiceController.h"

#include "engine/core/GameObject.h"
#include "sdk/utils/SingleInstance.h"
#include "services/AdsController.h"
#include "services/FacebookController.h"
#include "services/IAPController.h"
#include "services/ISocialController.h"

namespace Tessaro::Services {

ServiceController* ServiceController::instance = nullptr;

void ServiceController::Awake() { Pivra::Utils::ClaimSingleInstance(instance, *this); }

// Takes this object as well as the pointer, since a duplicate being removed is not the one
// `instance` names.
void ServiceController::OnDestroy() { Pivra::Utils::ReleaseSingleInstance(instance, *this); }

// Inactive descendants count too: a service is there whether or not its object is shown.
AdsController* ServiceController::Advertisement() const { return gameObject().GetComponentInChildren<AdsController>(true); }
IAPController* ServiceController::InappPurchase() const { return gameObject().GetComponentInChildren<IAPController>(true); }
// Searched by the interface, so the concrete social component is found without this code depending
// on it.
ISocialController* ServiceController::Social() const { return gameObject().GetComponentInChildren<ISocialController>(true); }
FacebookController* ServiceController::Facebook() const { return gameObject().GetComponentInChildren<FacebookController>(true); }

}  // namespace Tessaro::Services
