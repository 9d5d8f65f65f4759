/*
 * Forwards a body's settings, velocities and forces to the physics world it is registered with,
 * and answers from the component's own fields when there is none. OnEnable registers the body and
 * OnDisable or the destructor takes it out. Setters store the value first and then tell the world
 * through SettingsChanged. Velocity and pose getters prefer the live Bullet body or its entry.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

namespace {


// NaN or infinity in one component would spread through the solver to whatever the body touches,
// so velocities and forces pass this test first.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Covers a body destroyed while still registered, so that the world keeps no reference to it.
Rigidbody::~Rigidbody() {
    if (world_) world_->impl().Unregister(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld* world = scene().GetSystem<PhysicsWorld>();
    if (!world) {
        WarnNoWorld(gameObject());
        return;
    }
    world->impl().Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->impl().Unregister(*this);
}

// A refused mass leaves the previous one in force. NaN needs the isfinite test because it compares
// false with `<= 0`.
void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0) {
        Log::Error("Rigidbody on \"" + gameObject().name() + "\": mass must be positive");
        return;
    }
    mass_ = mass;
    if (world_) world_->impl().SettingsChanged(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    velocity_ = Vec3(0);
    angularVelocity_ = Vec3(0);
    // Switching either way starts the body at rest; its triggers filter by its kind.
    if (world_) world_->impl().SettingsChanged(*this, true, true);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity == useGravity_) return;
    useGravity_ = useGravity;
    if (world_) world_->impl().SettingsChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    if (world_) world_->impl().SettingsChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
    // NaN would pass through std::clamp unchanged, so non-finite input becomes 0 first. Thus 1.5
    // gives 1, but infinity gives 0.
    drag_ = std::isfinite(drag) ? std::clamp(drag, 0.0f, 1.0f) : 0.0f;
    if (world_) world_->impl().SettingsChanged(*this);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = std::isfinite(angularDrag) ? std::clamp(angularDrag, 0.0f, 1.0f) : 0.0f;
    if (world_) world_->impl().SettingsChanged(*this);
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (detect == detectCollisions_) return;
    detectCollisions_ = detect;
    // Its triggers filter by it too.
    if (world_) world_->impl().SettingsChanged(*this, false, true);
}

void Rigidbody::SetContinuousCollision(bool continuous) {
    continuousCollision_ = continuous;
    if (world_) world_->impl().SettingsChanged(*this);
}

Vec3 Rigidbody::velocity() const {
    if (world_)
        if (const btRigidBody* body = world_->impl().BodyOf(*this)) return FromBt(body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (isKinematic_ || !Finite(velocity)) return;
    if (world_)
        if (btRigidBody* body = world_->impl().BodyOf(*this)) {
            // The linear factor scales each axis, so an axis whose factor is 0 takes no velocity.
            body->setLinearVelocity(ToBt(velocity) * body->getLinearFactor());
            // Bullet does not move a sleeping body, so a new velocity has no effect until the body
            // is woken.
            body->activate(true);
            return;
        }
    velocity_ = velocity;
}

Vec3 Rigidbody::angularVelocity() const {
    if (world_)
        if (const btRigidBody* body = world_->impl().BodyOf(*this)) return Deg(FromBt(body->getAngularVelocity()));
    return angularVelocity_;
}

// The component speaks degrees and Bullet radians: 180 is handed over as about 3.14, and
// angularVelocity() converts back. The stored field stays in degrees.
void Rigidbody::SetAngularVelocity(const Vec3& degreesPerSecond) {
    if (isKinematic_ || !Finite(degreesPerSecond)) return;
    if (world_)
        if (btRigidBody* body = world_->impl().BodyOf(*this)) {
            body->setAngularVelocity(ToBt(Rad(degreesPerSecond)) * body->getAngularFactor());
            body->activate(true);
            return;
        }
    angularVelocity_ = degreesPerSecond;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic_ || !world_ || !Finite(force)) return;
    btRigidBody* body = world_->impl().BodyOf(*this);
    if (!body) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: body->applyCentralForce(f); break;
    case ForceMode::Impulse: body->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange:
        // Bullet's force and impulse calls apply the linear factor themselves. Setting the
        // velocity directly does not, so it is multiplied in here.
        body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
        break;
    }
    body->activate(true);
}

Vec3 Rigidbody::position() const {
    if (world_)
        if (const BodyEntry* b = world_->impl().EntryOf(*this))
            return FromBt((b->object->getWorldTransform() * b->offset.inverse()).getOrigin());
    return gameObject().transform().position();
}

Quat Rigidbody::rotation() const {
    if (world_)
        if (const BodyEntry* b = world_->impl().EntryOf(*this))
            return FromBt((b->object->getWorldTransform() * b->offset.inverse()).getRotation());
    return gameObject().transform().rotation();
}

bool Rigidbody::IsSleeping() const {
    if (world_)
        if (const btRigidBody* body = world_->impl().BodyOf(*this))
            return !isKinematic_ && body->getActivationState() == ISLAND_SLEEPING;
    return false;
}

void Rigidbody::WakeUp() {
    if (world_)
        if (btRigidBody* body = world_->impl().BodyOf(*this)) body->activate(true);
}

}  // namespace engine
