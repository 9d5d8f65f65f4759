#pragma once
// Collider: the physical shape of a GameObject. Solid colliders make contacts and push bodies
// apart; trigger colliders (isTrigger) only report entries. A collider moves with the nearest
// active, enabled Rigidbody on its object or an ancestor; without one it is a static collider that
// still follows its transform (moving static colliders are allowed, e.g. pieces of a turning
// wheel). A collider takes part in physics while it is enabled and its object is active in the
// hierarchy; disabling it removes it from the world at once (no further contacts), enabling it
// puts it back. The shape is scaled by the object's lossy scale.
//
// Contact and trigger events need at least one non-kinematic Rigidbody in the pair: two static
// or kinematic colliders never report each other.
//
// Geometry is set on the concrete classes (BoxCollider, SphereCollider, CylinderCollider,
// MeshCollider). The scene needs a PhysicsWorld system; without one colliders do nothing (one
// warning is logged). Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"   // Vec3

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// A collider's geometry in its object's local frame, before the object's scale is applied.
struct ColliderShape {
    enum class Kind { Box, Sphere, Cylinder, ConvexHull };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};                        ///< Box: edge lengths along local x, y, z
    float radius = 0.5f;                       ///< Sphere, Cylinder
    float height = 1.0f;                       ///< Cylinder: length along local y
    const std::vector<Vec3>* points = nullptr; ///< ConvexHull: the points it wraps (not owned)
};

class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger reports OnTriggerEnter to both sides when something enters it and never pushes.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    /// Offset of the shape from the object's origin, local units (scaled with the object).
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);

    /// The rigidbody this collider moves with (nearest active, enabled Rigidbody on this object
    /// or an ancestor), or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;

    /// The geometry the physics world builds.
    virtual ColliderShape shape() const = 0;

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider() = default;
    /// Concrete colliders call this when their geometry changed; the world rebuilds the shape
    /// before the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;   ///< set while registered with a world
    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};
};

}  // namespace engine
