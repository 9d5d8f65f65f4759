#pragma once
// Builds the service layers' single-instance objects: the studio bridge, the service controller
// with its service components, the SDK controller, the ad scheduler, the remote game config,
// the toast and the back-button handler. Each is a root object kept across scene loads.
// Main thread only.
namespace engine {
class Scene;
}

namespace scene {

/// Adds the service objects to `scene` (before the menus and the run, which find them), and the
/// state line's "sdk" member: {"initialized", "payPending", "adsRemoved"} (false while the
/// controller or the scheduler is absent). With
/// `fixedStep` the back button's clock follows the scene's real time, so that a scripted run's
/// presses are as far apart as its frames say.
void BuildServices(engine::Scene& scene, bool fixedStep);

}  // namespace scene
