/*
 * Eases the camera after a moving target through a damped spring step whose velocity carries over
 * from frame to frame.
 */
#include "gameplay/CameraFl.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace gameplay {

engine::Vec3 CameraFl::SmoothDamp(const engine::Vec3& current, const engine::Vec3& target, engine::Vec3& velocity,
                                  float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x), staying between 0 and 1, so a long frame cannot blow up. For x = 1 it
    // gives 1 / 2.715, about 0.37.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const engine::Vec3 change = current - target;
    const engine::Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

void CameraFl::Update() {
    if (!Target_) return;
    const engine::Vec3 t = Target_->position();
    const engine::Vec3 goal{t.x, t.y + 10.0f, 0.0f};
    const engine::Vec3 p = SmoothDamp(transform().position(), goal, Velocity_, time_, time().deltaTime());
    // The smoothed z is dropped, keeping the camera's depth fixed.
    transform().SetPosition({p.x, p.y, -1.9f});
}

}  // namespace gameplay
