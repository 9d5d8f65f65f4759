#pragma once
// Chooses the SDK backend of a desktop run, in one call from the app shell.
//
//   "none"     no clients: the facade and the ad units answer their defaults
//   "sandbox"  the sandbox clients, configured by sdk-sandbox.json (the data directory's copy when
//              there is one, so that a test run can script the answers, else the assets' copy),
//              asking the player through overlays in `scene`
//
// A sandbox file that cannot be used is logged as an error naming the file and the problem, and
// the run goes on without clients. With `settleEachFrame` (fixed-step runs) every frame first
// waits until the sandbox has raised what it owes, so that a scripted run gets the same answers
// in the same frames however busy the machine is. Main thread, before the SDK facade or an ad
// unit is first used; `scene` must outlive the run's SDK use.
#include <filesystem>
#include <string_view>

#include "sdk/PivraClientFactory.h"

namespace engine {
class Scene;
}

namespace Pivra::Desktop {

/// Returns the backend chosen.
ClientBackend UseDesktopSdk(std::string_view sdk, engine::Scene& scene, const std::filesystem::path& assetsDir,
                            const std::filesystem::path& dataDir, bool settleEachFrame = false);

}  // namespace Pivra::Desktop
