#pragma once
// TrailStreak: turns the knife's trail particles into a continuous streak. A particle system emits
// at its object's position once per frame, which leaves a row of dots behind a knife that covers
// most of a world unit per frame; this component, on the same object, lays particles every
// `spacing` world units along the path the object covered since the last frame while the system
// plays. The system's own rate should be 0. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine { class ParticleSystem; }

namespace scene {

class TrailStreak : public engine::Component {
public:
    engine::ParticleSystem* particles = nullptr;   ///< the trail's system, on this object
    float spacing = 0.05f;   ///< world units between two particles of the streak
    int maxPerFrame = 40;    ///< a longer path in one frame is a jump (a respawn): no streak

    void OnEnable() override;
    void LateUpdate() override;

private:
    engine::Vec3 last_{0, 0, 0};
    bool haveLast_ = false;   ///< false until the first OnEnable
};

}  // namespace scene
