/*
 * Runs the scene's physics and holds its world-wide settings: gravity, contact offset and the
 * table of layer pairs that ignore one another. A fixed step has a strict order: changed
 * components are found, their bodies rebuilt, transforms copied into bodies, Bullet advanced,
 * dynamic poses written back, and events delivered last. Bullet's tick callbacks come back to the
 * Impl through the world's user info. Destruction during delivery is recorded in `freed`, because
 * events still waiting may name the dead object.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cassert>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

void PreTick(btDynamicsWorld* w, btScalar) { static_cast<PhysicsWorld::Impl*>(w->getWorldUserInfo())->OnPreTick(); }
void PostTick(btDynamicsWorld* w, btScalar) { static_cast<PhysicsWorld::Impl*>(w->getWorldUserInfo())->OnPostTick(); }

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    filter.ignore = ignore;
    world->getPairCache()->setOverlapFilterCallback(&filter);
    world->setGravity(gravity);
    // The last argument picks the slot: true runs before the internal step, false after it. Both
    // calls also overwrite the world's user info, so both must pass `this`.
    world->setInternalTickCallback(&PreTick, this, true);
    world->setInternalTickCallback(&PostTick, this, false);
}

PhysicsWorld::Impl::~Impl() {
    // Bodies leave the Bullet world before it goes; components forget this world.
    for (auto& c : colliders) {
        if (c->ownBody) RemoveFromWorld(*c->ownBody);
        // Components may outlive the world; with a null `world_`, their later changes and
        // destructor skip it.
        c->collider->world_ = nullptr;
    }
    for (auto& r : rigids) {
        if (r->body) RemoveFromWorld(*r->body);
        r->rb->world_ = nullptr;
    }
    colliders.clear();
    rigids.clear();
    world.reset();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->gravity); }

void PhysicsWorld::SetGravity(const Vec3& g) {
    Impl& in = *impl_;
    in.gravity = ToBt(g);
    in.world->setGravity(in.gravity);
    // Rigidbodies opt out of Bullet's world gravity, so the new value has to be applied to them
    // one by one.
    for (auto& r : in.rigids)
        if (r->body && r->body->object) in.ApplyRigidSettings(*r->body);
}

float PhysicsWorld::contactOffset() const { return impl_->contactOffset; }

void PhysicsWorld::SetContactOffset(float offset) {
    if (!std::isfinite(offset) || offset < 0) {
        Log::Error("PhysicsWorld: contact offset must be zero or positive");
        return;
    }
    impl_->contactOffset = offset;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignoreIt) {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "layers are 0..31");
    Impl& in = *impl_;
    const bool was = GetIgnoreLayerCollision(a, b);
    if (was == ignoreIt) return;
    if (ignoreIt) {
        // The table stays symmetric, so a lookup from either side agrees: for layers 3 and 5, row
        // 3 gains bit 5 and row 5 gains bit 3.
        in.ignore[a] |= 1u << b;
        in.ignore[b] |= 1u << a;
    } else {
        in.ignore[a] &= ~(1u << b);
        in.ignore[b] &= ~(1u << a);
    }
    // Pairs are filtered when they form: re-add everything so existing pairs are filtered too.
    in.ReAddAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "layers are 0..31");
    return (impl_->ignore[a] >> b) & 1u;
}

std::size_t PhysicsWorld::bodyCount() const {
    // Pending rebuilds run first, so colliders enabled since the last step are counted.
    impl_->RebuildDirty();
    return std::size_t(impl_->world->getNumCollisionObjects());
}

std::int64_t PhysicsWorld::stepCount() const { return impl_->step; }

void PhysicsWorld::PollInput(Scene&) {
    Impl& in = *impl_;
    if (in.step > 0 || in.hullsPrepared) return;
    in.hullsPrepared = true;
    // The lossy scale must be the one the builders will use: a prepared hull is found again by its
    // exact points and scale.
    for (const auto& c : in.colliders)
        if (c->dirty) physics_detail::PrepareHull(*c->collider, c->object->transform().lossyScale());
}

void PhysicsWorld::FixedStep(Scene&, float dt) {
    // Written as a negation so that NaN is refused too.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    Impl& in = *impl_;
    assert(!in.delivering && "FixedStep called from a physics event");
    in.DetectChanges();
    in.RebuildDirty();
    in.SyncPoses();
    ++in.step;
    // Exactly one internal step of dt: with no substeps Bullet steps by the given time.
    in.world->stepSimulation(dt, 0);
    // Handlers run after this, so they read transforms that already hold the result of the step.
    in.WriteBack();
    in.Deliver();
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    if (impl_->delivering) impl_->freed.insert(&object);
}

void PhysicsWorld::OnComponentDestroyed(Component& component) {
    Impl& in = *impl_;
    if (in.delivering) in.freed.insert(&component);
    // Normally OnDisable has unregistered it already; this catches components freed otherwise.
    if (auto* c = dynamic_cast<Collider*>(&component); c && c->world_ == this) in.Unregister(*c);
    // The `world_` test skips components already unregistered and those that belong to another
    // world.
    if (auto* rb = dynamic_cast<Rigidbody*>(&component); rb && rb->world_ == this) in.Unregister(*rb);
}

}  // namespace engine
