#pragma once
// CameraFl: makes the camera follow a target (the slow shot's knife) with critically damped
// smoothing. With no target the camera stays where it is. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine { class Transform; }

namespace gameplay {

class CameraFl : public engine::Component {
public:
    /// Transform to follow, or nullptr. Not owned; cleared by a breaking wheel.
    engine::Transform* Target_ = nullptr;
    /// Smoothing state, world units per second.
    engine::Vec3 Velocity_{0, 0, 0};
    /// Smoothing time, seconds (about the time to cover most of the distance).
    float time_ = 1;

    /// Each frame with a target: moves toward (target x, target y + 10, 0) and puts the camera
    /// at (x, y, -1.9).
    void Update() override;

    /// Critically damped step from `current` toward `target` (the usual game "smooth damp").
    static engine::Vec3 SmoothDamp(const engine::Vec3& current, const engine::Vec3& target, engine::Vec3& velocity,
                                   float smoothTime, float deltaTime);
};

}  // namespace gameplay
