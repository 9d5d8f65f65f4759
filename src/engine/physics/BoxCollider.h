#pragma once
// A box collider: an axis-aligned box in its object's local frame, `size` edge lengths around
// `center` (world units before the object's scale). Default 1 × 1 × 1. Main thread only.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    const Vec3& size() const { return size_; }
    /// Edge lengths; each must be > 0 (a bad size is logged and ignored).
    void SetSize(const Vec3& size);
    ColliderShape shape() const override;

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace engine
