/*
 * Two hooks that only write to the log: they keep no state, so they may be called in any order.
 */
#include "services/FacebookController.h"

#include "engine/core/Log.h"

namespace Tessaro::Services {

void FacebookController::OnInitComplete() { engine::Log::Info("OnInitComplete"); }

void FacebookController::OnHideUnity(bool isGameShown) {
    engine::Log::Info(isGameShown ? "OnHideUnity: shown" : "OnHideUnity: hidden");
}

}  // namespace Tessaro::Services
