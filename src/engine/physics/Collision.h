#pragma once
// What a component learns about a solid contact in OnCollisionEnter. Filled by the physics world
// after a fixed step; valid only during the call (copy what you need to keep). Positions are world
// units, velocities world units per second. Main thread only.
#include <vector>

#include "engine/core/Math.h"   // Vec3

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point where the two colliders touch.
struct ContactPoint {
    Vec3 point{0, 0, 0};        ///< world position of the contact
    Vec3 normal{0, 0, 0};       ///< unit normal pointing from the other collider towards this one
    float separation = 0;       ///< distance of the surfaces (negative while they overlap)
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A contact that began during the last fixed step, seen from the object receiving it.
struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    GameObject* gameObject = nullptr;  ///< the other collider's object
    Transform* transform = nullptr;    ///< the other collider's object's transform
    Rigidbody* rigidbody = nullptr;    ///< the rigidbody the other collider moves with, or nullptr
    Collider* thisCollider = nullptr;  ///< this side's collider
    /// Velocity of this side minus velocity of the other side at the contact point, measured at
    /// the start of the step in which the contact began.
    Vec3 relativeVelocity{0, 0, 0};
    /// The contact points (at least one); the first is the one the contact was found at.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(std::size_t(index)); }
};

}  // namespace engine
