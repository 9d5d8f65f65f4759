#pragma once
// A convex mesh collider: the convex hull of a set of points in the object's local frame (for
// example a knife blade's outline, given at two depths). Concave meshes are not supported; the
// hull of the points is used. Needs at least four points that span a volume to collide well;
// with no points the collider takes no part in physics (logged). Main thread only.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    const std::vector<Vec3>& points() const { return points_; }
    void SetPoints(std::vector<Vec3> points);
    ColliderShape shape() const override;

private:
    std::vector<Vec3> points_;
};

}  // namespace engine
