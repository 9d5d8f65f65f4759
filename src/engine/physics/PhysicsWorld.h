#pragma once
// PhysicsWorld: the scene's rigid-body simulation (a SceneSystem). Add one to the scene before
// the first frame; Rigidbody and Collider components find it with scene.GetSystem<PhysicsWorld>().
//
// Each FixedStep(scene, dt):
//   1. picks up changes made since the last step: colliders and rigidbodies enabled, disabled,
//      resized or moved to another parent; kinematic bodies and static colliders take the world
//      pose of their transforms; dynamic bodies whose transform was set are teleported;
//   2. advances the simulation by exactly one step of dt game seconds (Time::SetFixedDeltaTime
//      changes dt at run time);
//   3. writes the poses of dynamic bodies back into their transforms;
//   4. delivers the contacts and trigger entries that began during the step: OnCollisionEnter
//      and OnTriggerEnter go to every component of both objects involved (the collider's object,
//      and the rigidbody's object when the collider sits on a child of it).
// A pair of colliders reports a contact once when it begins and again only after it has come
// apart (a body that bounces and lands again reports again); a trigger reports each entry once.
// Handlers may destroy objects, reparent them, change kinematic state or disable colliders;
// events for objects freed or destroyed meanwhile are dropped.
//
// Continuous collision: a moving dynamic body with one convex solid collider is swept with its
// real shape along its move in each step; the first solid surface crossed stops it there and
// begins a contact, and every trigger crossed before that is entered. No speed tunnels.
//
// Frames: gravity points along world +y by default (down the screen; the camera's up is −y),
// 9.81 world units per second squared. Layers are GameObject layers 0..31; a pair of layers can
// be told to ignore each other. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"    // Vec3
#include "engine/core/Scene.h"   // SceneSystem

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World units per second squared; default (0, 9.81, 0).
    Vec3 gravity() const;
    void SetGravity(const Vec3& gravity);

    /// Surfaces closer than this (world units) count as touching. Default 0.01.
    float contactOffset() const;
    void SetContactOffset(float offset);

    /// Makes objects on layers a and b (0..31) pass through each other (or collide again).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    /// Collision objects currently in the simulation (bodies, static colliders, triggers).
    std::size_t bodyCount() const;
    /// Fixed steps taken so far.
    std::int64_t stepCount() const;

    /// Before the first step (in the first frame, which draws everything for the first time):
    /// starts making the convex hulls of the bodies still to be built on worker threads, so
    /// that the first step only takes them. Main thread.
    void PollInput(Scene& scene) override;
    void FixedStep(Scene& scene, float dt) override;
    void OnObjectDestroyed(GameObject& object) override;
    void OnComponentDestroyed(Component& component) override;

    struct Impl;   ///< private (PhysicsWorldImpl.h)

private:
    friend class Collider;
    friend class Rigidbody;
    Impl& impl() const { return *impl_; }
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
