#include "scene/TrailStreak.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace scene {

void TrailStreak::OnEnable() {
    // The knife turns its trail on as it is thrown, from the hand: the streak starts there, even
    // though this component's first LateUpdate comes a frame later.
    last_ = transform().position();
    haveLast_ = true;
}

void TrailStreak::LateUpdate() {
    // Runs after the frame's physics and updates, so `last_` is where the object was drawn last
    // frame; it is kept while the system is idle too.
    const engine::Vec3 now = transform().position();
    if (particles && particles->playing() && haveLast_ && spacing > 0) {
        const engine::Vec3 path = now - last_;
        const float length = std::sqrt(path.x * path.x + path.y * path.y + path.z * path.z);
        const int count = int(length / spacing);
        if (count > 0 && count <= maxPerFrame) {
            // The system emits at its object's position: walk the object back along the path,
            // emitting, and put it back where it was.
            const engine::Vec3 rest = transform().localPosition();
            for (int i = 0; i < count; ++i) {
                transform().SetPosition(last_ + path * (float(i) / float(count)));
                particles->Emit(1);
            }
            transform().SetLocalPosition(rest);
        }
    }
    last_ = now;
    haveLast_ = true;
}

}  // namespace scene
