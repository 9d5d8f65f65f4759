#pragma once
// A cylinder collider whose axis is the object's local y (a wheel turns about its local y and its
// face is the local x-z plane): `radius` around the axis, `height` along it, around `center`.
// The radius scales with the larger of the object's x and z scale. Default radius 0.5, height 1.
// Main thread only.
#include "engine/physics/Collider.h"

namespace engine {

class CylinderCollider final : public Collider {
public:
    float radius() const { return radius_; }
    /// Radius > 0 (a bad value is logged and ignored).
    void SetRadius(float radius);
    float height() const { return height_; }
    /// Height > 0 (a bad value is logged and ignored).
    void SetHeight(float height);
    ColliderShape shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 1.0f;
};

}  // namespace engine
