#pragma once
// Rigidbody: makes its GameObject a simulated body. Its colliders are the active, enabled
// colliders on its object and on descendants that have no nearer Rigidbody of their own; several
// solid colliders form one compound body. A rigidbody without a solid collider still moves (it
// collides with nothing).
//
//   dynamic (isKinematic false): gravity, forces and contacts move it; after every fixed step its
//       pose is written back to its Transform (world pose, turned into local values under the
//       parent). Setting its transform between steps teleports it.
//   kinematic: its pose follows its Transform, and so the transform hierarchy, at every fixed
//       step (a knife stuck in a turning wheel turns with it); it pushes dynamic bodies, never
//       sleeps and is never moved by them. Forces and velocity changes are ignored.
//
// Units: mass in kilograms, velocity world units per second, angular velocity degrees per second
// about world axes, impulses kilogram world units per second. Fast bodies with a single convex
// solid collider use continuous collision detection (on by default): they neither pass through
// thin colliders nor skip triggers on their way. Needs a PhysicsWorld in the scene.
// Main thread only.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"   // Vec3, Quat

namespace engine {

class PhysicsWorld;

/// Axes a body may not move along or turn about (world axes). Values match the usual engine
/// flags so that data written for them reads the same.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) & std::uint32_t(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (std::uint32_t(set) & std::uint32_t(flags)) != 0;
}

/// How AddForce's vector is read.
enum class ForceMode {
    Force,           ///< newtons, applied over the next fixed step
    Impulse,         ///< an instant change of momentum (velocity changes by impulse / mass)
    VelocityChange,  ///< an instant change of velocity, whatever the mass
};

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    /// Mass > 0 (a bad value is logged and ignored). Default 1.
    void SetMass(float mass);

    bool isKinematic() const { return isKinematic_; }
    /// Switching either way stops the body (velocity and angular velocity become zero); a body
    /// made dynamic then moves only as forces, impulses and contacts say.
    void SetKinematic(bool kinematic);

    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);

    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    /// Fraction of linear / angular velocity lost per second, 0..1 (clamped). Defaults 0, 0.05.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);

    /// False takes the body's colliders out of every contact and trigger test; it still moves.
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool detect);

    /// Continuous collision detection for fast moves (default on). Works for a single convex
    /// solid collider; compound bodies are tested once per step only.
    bool continuousCollision() const { return continuousCollision_; }
    void SetContinuousCollision(bool continuous);

    /// World velocity of the body's origin. Read back from the simulation while simulated.
    Vec3 velocity() const;
    /// Ignored for kinematic bodies.
    void SetVelocity(const Vec3& velocity);
    /// Degrees per second about world axes.
    Vec3 angularVelocity() const;
    /// Ignored for kinematic bodies.
    void SetAngularVelocity(const Vec3& degreesPerSecond);

    /// Applies a force or an impulse through the centre of mass, in world space. Ignored for
    /// kinematic bodies and while the body is not simulated (inactive or disabled). Wakes it.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    /// Pose of the body's object as the simulation holds it (after the last step, or as last
    /// synchronised from the transform). Equal to the transform's world pose between steps.
    Vec3 position() const;
    Quat rotation() const;

    /// True while the simulation has put the body to sleep (it rests and costs nothing).
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;   ///< set while registered with a world
    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool detectCollisions_ = true;
    bool continuousCollision_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    // Velocities kept while the body is not simulated; handed to it when it is built.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace engine
