#pragma once
// A sphere collider of `radius` around `center`. A non-uniform object scale uses its largest
// component. Default radius 0.5. Main thread only.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    /// Radius > 0 (a bad radius is logged and ignored).
    void SetRadius(float radius);
    ColliderShape shape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
