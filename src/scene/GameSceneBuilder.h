#pragma once
// Builds the whole game into an empty scene: systems (physics, UI, audio), the play field, the
// panels, prefabs and pool, and the automation state members of the game. Called once by the
// app shell before the first frame. Main thread only.
#include "engine/platform/AppOptions.h"

namespace engine { class Scene; }

namespace scene {

/// Returns false (after logging why) when the game cannot start, e.g. its data tables are bad.
bool BuildGame(engine::Scene& scene, const engine::AppOptions& options);

}  // namespace scene
