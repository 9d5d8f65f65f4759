// PhysicsWorld: registration of components, building Bullet bodies from them, and keeping
// bodies and transforms in step.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

namespace {


bool SameScale(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    const float tol = 1e-5f * std::max(1.0f, std::max({std::abs(a.x), std::abs(a.y), std::abs(a.z)}));
    return d.x <= tol && d.y <= tol && d.z <= tol;
}

// Positions may differ by 1e-5 units (the limit is on the squared length). q and -q are the same
// rotation, hence the absolute value of the dot product, which is the cosine of half the angle
// between the two; the limit lets through about 0.16 degrees.
bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) < 1e-6f;
}

}  // namespace

// --- registration -------------------------------------------------------------------------------

void PhysicsWorld::Impl::Register(Collider& c) {
    // Registering twice keeps the first entry.
    if (colliderIndex.count(&c)) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &c;
    entry->object = &c.gameObject();
    // The index keeps a raw pointer to the entry. The entry lives on the heap behind a unique_ptr,
    // so the pointer survives growth of the vector.
    colliderIndex[&c] = entry.get();
    colliders.push_back(std::move(entry));
    c.world_ = &owner;
    // No body is built here; the next RebuildDirty does that, so several changes in one frame
    // share one rebuild.
    anyDirty = true;
}

void PhysicsWorld::Impl::Unregister(Collider& c) {
    auto it = colliderIndex.find(&c);
    // Cleared before the lookup, so the component forgets the world even if it has no entry.
    c.world_ = nullptr;
    if (it == colliderIndex.end()) return;
    ColliderEntry* e = it->second;
    // Must come before the entry is erased: it takes down the collider's own body, or strikes the
    // collider from the shared body's list, which would otherwise keep a dangling pointer.
    Detach(*e);
    // Contacts are keyed by collider address. A stale key could match another collider allocated
    // there later, or make this one look as if it were still touching after it is enabled again.
    DropPairs(&c);
    colliderIndex.erase(it);
    std::erase_if(colliders, [e](const std::unique_ptr<ColliderEntry>& p) { return p.get() == e; });
    anyDirty = true;
}

// Asks for a rebuild of the collider's shape, carried out by the next RebuildDirty. An
// unregistered collider needs none, as its shape is read when it is built.
void PhysicsWorld::Impl::MarkDirty(Collider& c) {
    auto it = colliderIndex.find(&c);
    if (it == colliderIndex.end()) return;
    it->second->dirty = true;
    anyDirty = true;
}

void PhysicsWorld::Impl::Register(Rigidbody& rb) {
    if (rigidIndex.count(&rb)) return;
    auto entry = std::make_unique<RigidEntry>();
    entry->rb = &rb;
    rigidIndex[&rb] = entry.get();
    rigids.push_back(std::move(entry));
    rb.world_ = &owner;
    anyDirty = true;
    // The new rigidbody may take over colliders on its object or below it that are static or
    // belong to a rigidbody further up. They are not dirty themselves, so the owners of all
    // colliders are checked again.
    rescanOwners = true;
}

void PhysicsWorld::Impl::Unregister(Rigidbody& rb) {
    auto it = rigidIndex.find(&rb);
    rb.world_ = nullptr;
    if (it == rigidIndex.end()) return;
    RigidEntry* re = it->second;
    if (re->body) {
        RemoveFromWorld(*re->body);
        // The body dies with its RigidEntry below, so its colliders must drop their pointers to it
        // now.
        for (ColliderEntry* c : re->body->colliders) c->body = nullptr;
    }
    // Its colliders become static or join a rigidbody further up.
    for (auto& c : colliders)
        if (c->owner == &rb) {
            // Solid colliders have already lost their body above; this takes down the separate
            // bodies of the triggers.
            Detach(*c);
            c->owner = nullptr;
            c->dirty = true;
        }
    // The stored velocities are the starting values of the next build, so a rigidbody registered
    // again starts from rest unless they are set anew.
    rb.velocity_ = Vec3(0);
    rb.angularVelocity_ = Vec3(0);
    rigidIndex.erase(it);
    std::erase_if(rigids, [re](const std::unique_ptr<RigidEntry>& p) { return p.get() == re; });
    anyDirty = true;
    rescanOwners = true;
}

// Rebuilds first, so a rigidbody enabled a moment ago already has its body here. Gives nullptr if
// it is not registered or its body is not in the world.
PhysicsWorld::Impl::BodyEntry* PhysicsWorld::Impl::EntryOf(const Rigidbody& rb) {
    RebuildDirty();
    auto it = rigidIndex.find(&rb);
    if (it == rigidIndex.end() || !it->second->body || !it->second->body->inWorld) return nullptr;
    return it->second->body.get();
}

// Do not keep the pointer: the next rebuild of this rigidbody replaces the btRigidBody, while the
// BodyEntry stays.
btRigidBody* PhysicsWorld::Impl::BodyOf(const Rigidbody& rb) {
    BodyEntry* b = EntryOf(rb);
    return b ? b->rigid() : nullptr;
}

void PhysicsWorld::Impl::SettingsChanged(Rigidbody& rb, bool stop, bool triggers) {
    auto it = rigidIndex.find(&rb);
    if (it == rigidIndex.end()) return;
    RigidEntry& re = *it->second;
    // A trigger's body takes its flags and filter bits from its owner's kinematic and
    // detectCollisions settings, so a change there means building it again.
    if (triggers) {
        for (auto& c : colliders)
            if (c->owner == &rb && c->collider->isTrigger()) {
                c->dirty = true;
                anyDirty = true;
            }
    }
    if (stop) {
        // Also covers a rigidbody without a body, whose first build would otherwise start with
        // these velocities.
        rb.velocity_ = Vec3(0);
        rb.angularVelocity_ = Vec3(0);
    }
    // With no body yet there is nothing to update; the build reads the current settings.
    if (!re.body || !re.body->object) return;
    BodyEntry& b = *re.body;
    if (stop) {
        btRigidBody* body = b.rigid();
        // The body restarts at its transform's pose. Interpolation pose and velocities are reset
        // along with it, or Bullet would still see motion from before the stop.
        const btTransform pose = UnscaledWorld(b.follow->transform()) * b.offset;
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
        // Marks this pose as already taken over, so SyncPoses does not apply it a second time.
        b.seenVersion = b.follow->transform().version();
    }
    if (!re.dirty) ApplyRigidSettings(b);   // otherwise the rebuild applies them
}

// --- building -----------------------------------------------------------------------------------

Rigidbody* PhysicsWorld::Impl::ResolveOwner(const ColliderEntry& c) const {
    // Walks from the collider's object up to the root and takes the first rigidbody that is
    // registered here. Asking the index instead of the component's own state ensures that the
    // result has a RigidEntry, which RebuildDirty relies on when it calls `at`. An unregistered
    // rigidbody on the way is passed over in favour of one further up.
    for (const Transform* t = &c.object->transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rigidIndex.count(rb)) return rb;
        }
    }
    return nullptr;
}

// Separates a collider from whatever body it is part of. Its own body is destroyed at once; a
// shared rigid body is marked for rebuilding instead, since its shape still contains this
// collider. If a body of three colliders loses one, it is built again from the other two.
void PhysicsWorld::Impl::Detach(ColliderEntry& c) {
    if (c.ownBody) {
        RemoveFromWorld(*c.ownBody);
        c.ownBody.reset();
    } else if (c.body && c.body->kind == BodyKind::Rigid) {
        std::erase(c.body->colliders, &c);
        if (auto it = rigidIndex.find(c.body->rigidbody); it != rigidIndex.end()) it->second->dirty = true;
        anyDirty = true;
    }
    c.body = nullptr;
}

// The collider's pose as seen from its owner, so that ownerWorld times the result gives the
// collider's world pose. Bullet transforms carry no scale, so the centre is scaled beforehand:
// centre (1, 0, 0) on an object of scale 2 becomes an offset of (2, 0, 0).
btTransform PhysicsWorld::Impl::RelativePose(const ColliderEntry& c, const btTransform& ownerWorld) const {
    const Transform& t = c.object->transform();
    const Vec3 scaledCenter = c.collider->center() * t.lossyScale();
    const btTransform colliderWorld = UnscaledWorld(t) * btTransform(btQuaternion::getIdentity(), ToBt(scaledCenter));
    return ownerWorld.inverse() * colliderWorld;
}

// Builds the separate body of a static collider or of a trigger; a trigger gets one even when it
// belongs to a rigidbody.
void PhysicsWorld::Impl::BuildOwnBody(ColliderEntry& c) {
    const Transform& t = c.object->transform();
    auto shape = BuildShape(*c.collider, t.lossyScale());
    // Recorded even if no shape came out, so DetectChanges does not retry, and log the error
    // again, in each step while the scale stays the same.
    c.builtScale = t.lossyScale();
    c.seenVersion = t.version();
    if (!shape) return;
    auto b = std::make_unique<BodyEntry>();
    b->kind = c.collider->isTrigger() ? BodyKind::Trigger : BodyKind::Static;
    b->rigidbody = c.owner;
    b->follow = c.object;
    b->colliders = {&c};
    b->offset = btTransform(btQuaternion::getIdentity(), ToBt(c.collider->center() * t.lossyScale()));
    b->convex = true;
    const btTransform pose = UnscaledWorld(t) * b->offset;
    const bool ownerDynamic = c.owner && !c.owner->isKinematic();
    // A collider without an owner takes part unconditionally; an owned trigger obeys its
    // rigidbody's setting.
    const bool detect = !c.owner || c.owner->detectCollisions();
    if (b->kind == BodyKind::Trigger) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape.get());
        // Overlaps are still found, but the solver gets no contact to push with.
        int flags = obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!ownerDynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        obj->setCollisionFlags(flags);
        b->object = std::move(obj);
        // A trigger on a dynamic body is filtered like that body and may meet static colliders.
        // Others join the static group, whose mask leaves out the static group itself, so two
        // non-dynamic colliders do not ask for each other.
        b->group = ownerDynamic ? int(btBroadphaseProxy::DefaultFilter) : int(btBroadphaseProxy::StaticFilter);
        b->mask = ownerDynamic ? int(btBroadphaseProxy::AllFilter)
                               : int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    } else {
        // A static collider is a kinematic body, so that moving it (a turning wheel) gives it a
        // velocity and wakes what it touches.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->object = std::move(body);
        b->group = int(btBroadphaseProxy::StaticFilter);
        b->mask = int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    // Empty bits match no group. The object still goes into the world and keeps following its
    // transform.
    if (!detect) b->group = b->mask = 0;
    // Bullet derives a kinematic body's velocity from its motion while it is awake, so it must not
    // fall asleep.
    b->object->forceActivationState(DISABLE_DEACTIVATION);
    b->object->setWorldTransform(pose);
    // With equal current and interpolation poses, the first step sees no movement and so no false
    // velocity.
    b->object->setInterpolationWorldTransform(pose);
    b->object->setUserPointer(b.get());
    // The Bullet object holds a bare pointer to the shape, so the entry takes ownership; the move
    // leaves the shape's address unchanged.
    b->shape = std::move(shape);
    b->layer = c.object->layer();
    b->seenVersion = t.version();
    c.body = b.get();
    c.ownBody = std::move(b);
    AddToWorld(*c.ownBody);
}

// Makes the rigidbody's Bullet body anew from its current solid colliders. The BodyEntry itself is
// reused, so pointers to it stay valid across rebuilds, and a dynamic body keeps its velocity.
void PhysicsWorld::Impl::RebuildRigid(RigidEntry& re) {
    re.dirty = false;
    Rigidbody& rb = *re.rb;
    if (!re.body) re.body = std::make_unique<BodyEntry>();
    BodyEntry& b = *re.body;
    // Velocities stored in the component serve until there is a body; after that the old body's
    // live values win. Bullet wants the angular velocity in radians.
    btVector3 linear = ToBt(rb.velocity_), angular = ToBt(Rad(rb.angularVelocity_));
    if (btRigidBody* old = b.rigid()) {
        linear = old->getLinearVelocity();
        angular = old->getAngularVelocity();
    }
    // The order matters: the world points to the object and the object points to its shape, so
    // they are let go from the outside in.
    RemoveFromWorld(b);
    b.object.reset();
    b.shape.reset();
    b.childShapes.clear();
    b.kind = BodyKind::Rigid;
    b.rigidbody = &rb;
    b.follow = &rb.gameObject();
    b.colliders.clear();
    // Triggers are left out because they have bodies of their own.
    for (auto& c : colliders)
        if (c->owner == &rb && !c->collider->isTrigger()) b.colliders.push_back(c.get());

    const Transform& ot = b.follow->transform();
    const btTransform ownerWorld = UnscaledWorld(ot);
    std::vector<std::unique_ptr<btConvexShape>> built;
    std::vector<ColliderEntry*> usable;
    for (ColliderEntry* c : b.colliders) {
        auto s = BuildShape(*c->collider, c->object->transform().lossyScale());
        // Scale and relative pose are kept as the reference against which DetectChanges later
        // decides whether this body is out of date.
        c->builtScale = c->object->transform().lossyScale();
        c->builtRel = RelativePose(*c, ownerWorld);
        c->seenVersion = c->object->transform().version();
        c->body = nullptr;
        if (!s) continue;
        built.push_back(std::move(s));
        usable.push_back(c);
    }
    // Colliders without a shape drop out, so the list runs parallel to `built`. ColliderAt depends
    // on this: child i of a compound belongs to colliders[i].
    b.colliders = usable;
    for (ColliderEntry* c : b.colliders) c->body = &b;
    b.convex = false;
    b.offset = btTransform::getIdentity();
    if (built.empty()) {
        // Nothing solid: the body collides with nothing, and takes its mass properties from its
        // first trigger (a cut apple's half) or from a small sphere.
        for (auto& c : colliders)
            if (c->owner == &rb && c->collider->isTrigger() && !b.shape)
                b.shape = BuildShape(*c->collider, c->object->transform().lossyScale());
        // The sphere serves the inertia alone; with no colliders, ApplyRigidSettings gives the
        // body empty filter bits.
        if (!b.shape) b.shape = std::make_unique<btSphereShape>(0.5f);
    } else if (built.size() == 1) {
        b.shape = std::move(built.front());
        // A single shape needs no compound. The body's origin, which Bullet takes as the centre of
        // mass, then sits at the collider's centre, and `offset` leads there from the object's
        // pose.
        b.offset = b.colliders.front()->builtRel;
        b.convex = true;
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (std::size_t i = 0; i < built.size(); ++i) {
            // The compound stores bare pointers to its children, so `childShapes` has to own them
            // for as long as it exists. The body's origin, and with it the centre of mass, is the
            // object's origin here.
            compound->addChildShape(b.colliders[i]->builtRel, built[i].get());
            b.childShapes.push_back(std::move(built[i]));
        }
        b.shape = std::move(compound);
    }
    // Mass starts at 0; ApplyRigidSettings below sets the real mass and inertia.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.shape.get());
    auto body = std::make_unique<btRigidBody>(info);
    const btTransform pose = ownerWorld * b.offset;
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    body->setUserPointer(&b);
    b.object = std::move(body);
    b.layer = b.follow->layer();
    b.seenVersion = ot.version();
    ApplyRigidSettings(b);   // adds it to the world
    // Applied after the settings, once the body has its mass. A kinematic body gets its velocity
    // from its transform's movement instead.
    if (!rb.isKinematic()) {
        b.rigid()->setLinearVelocity(linear);
        b.rigid()->setAngularVelocity(angular);
    }
    // The stored values are used up; the next rebuild reads the live body.
    rb.velocity_ = Vec3(0);
    rb.angularVelocity_ = Vec3(0);
}

// Transfers the component's settings to an existing body without rebuilding its shape. The body
// leaves the world meanwhile, because Bullet takes in the filter bits and the static or moving
// role when a body is added.
void PhysicsWorld::Impl::ApplyRigidSettings(BodyEntry& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody* body = b.rigid();
    RemoveFromWorld(b);
    const bool kinematic = rb.isKinematic();
    int flags = body->getCollisionFlags();
    if (kinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        b.shape->calculateLocalInertia(rb.mass(), inertia);
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        // Flags go before the mass: they were read while the body may still have been marked
        // static, and setMassProps clears that mark for a non-zero mass. The other way round, the
        // old flags would bring it back.
        body->setCollisionFlags(flags);
        body->setMassProps(rb.mass(), inertia);
        // Forced, because the plain setter cannot leave DISABLE_DEACTIVATION, the state of a body
        // that was kinematic until now.
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
    body->updateInertiaTensor();
    // Without this flag, adding the body to the world would overwrite its own gravity, and
    // useGravity = false would be lost.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(rb.useGravity() && !kinematic ? gravity : btVector3(0, 0, 0));
    // Bullet's damping is a fraction from 0 to 1, so a drag of 3 acts like 1.
    body->setDamping(std::clamp(rb.drag(), 0.0f, 1.0f), std::clamp(rb.angularDrag(), 0.0f, 1.0f));
    const RigidbodyConstraints k = rb.constraints();
    // A factor of 0 freezes a world axis and 1 leaves it free: FreezePositionX with
    // FreezeRotationZ gives linear (0, 1, 1) and angular (1, 1, 0).
    auto axis = [k](RigidbodyConstraints f) { return HasAny(k, f) ? 0.0f : 1.0f; };
    body->setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX),
                                    axis(RigidbodyConstraints::FreezePositionY),
                                    axis(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                     axis(RigidbodyConstraints::FreezeRotationY),
                                     axis(RigidbodyConstraints::FreezeRotationZ)));
    body->setSleepingThresholds(0.05f, 0.05f);
    // A body without solid colliders still moves under gravity and velocity but forms no pairs.
    if (b.colliders.empty() || !rb.detectCollisions()) {
        b.group = b.mask = 0;
    } else if (kinematic) {
        b.group = int(btBroadphaseProxy::StaticFilter);
        b.mask = int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    } else {
        b.group = int(btBroadphaseProxy::DefaultFilter);
        b.mask = int(btBroadphaseProxy::AllFilter);
    }
    AddToWorld(b);
}

void PhysicsWorld::Impl::AddToWorld(BodyEntry& b) {
    if (b.inWorld || !b.object) return;
    // Triggers are plain collision objects and need the other call; rigid bodies must go through
    // addRigidBody to be simulated.
    if (btRigidBody* body = b.rigid())
        world->addRigidBody(body, b.group, b.mask);
    else
        world->addCollisionObject(b.object.get(), b.group, b.mask);
    b.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyEntry& b) {
    if (!b.inWorld) return;
    if (btRigidBody* body = b.rigid())
        world->removeRigidBody(body);
    else
        world->removeCollisionObject(b.object.get());
    b.inWorld = false;
}

// Taking a body out discards its pairs in Bullet, and adding it again sends new ones through the
// layer filter. Bodies outside the world stay outside.
void PhysicsWorld::Impl::ReAddAll() {
    auto readd = [this](BodyEntry& b) {
        if (!b.inWorld) return;
        RemoveFromWorld(b);
        AddToWorld(b);
    };
    for (auto& c : colliders)
        if (c->ownBody) readd(*c->ownBody);
    for (auto& r : rigids)
        if (r->body) readd(*r->body);
}

// Compares addresses without reading through them.
void PhysicsWorld::Impl::DropPairs(const Collider* c) {
    std::erase_if(contacts, [c](const auto& kv) { return kv.first.a == c || kv.first.b == c; });
}

// --- keeping in step ----------------------------------------------------------------------------

void PhysicsWorld::Impl::DetectChanges() {
    // A newly registered or removed rigidbody changes owners without touching any transform
    // version, so in that case the version shortcut is not enough. The flag is left set for
    // RebuildDirty, which clears it.
    const bool all = rescanOwners;
    for (auto& cp : colliders) {
        ColliderEntry& c = *cp;
        const Transform& t = c.object->transform();
        const std::uint64_t v = t.version();
        if (v == c.seenVersion && !all && !c.dirty) continue;
        c.seenVersion = v;
        if (c.dirty) continue;
        // Catches reparenting and scaling, both of which need a new shape or a new body.
        if (ResolveOwner(c) != c.owner || !SameScale(t.lossyScale(), c.builtScale)) {
            c.dirty = true;
            anyDirty = true;
            continue;
        }
        // A collider on a child of its rigidbody moved relative to it: rebuild that body.
        if (c.body && c.body->kind == BodyKind::Rigid && c.object != c.body->follow) {
            const btTransform rel = RelativePose(c, UnscaledWorld(c.body->follow->transform()));
            // When parent and child move together the version may change but the relative pose
            // does not, so an ordinary move of the whole body costs no rebuild.
            if (!SamePose(rel, c.builtRel)) {
                rigidIndex.at(c.body->rigidbody)->dirty = true;
                anyDirty = true;
            }
        }
    }
}

// Works in two passes: first the dirty colliders settle their owners, then the affected
// rigidbodies are built. A rigidbody that gains or loses five colliders is thus rebuilt once, from
// the final list.
void PhysicsWorld::Impl::RebuildDirty() {
    if (!anyDirty && !rescanOwners) return;
    const bool all = rescanOwners;
    rescanOwners = false;
    anyDirty = false;
    for (auto& cp : colliders) {
        ColliderEntry& c = *cp;
        if (all && !c.dirty && ResolveOwner(c) != c.owner) c.dirty = true;
        if (!c.dirty) continue;
        c.dirty = false;
        // Detaching comes before the new owner is looked up, while the old body is still known. A
        // collider that moves from rigidbody A to B marks A here and B just below, and both are
        // rebuilt.
        Detach(c);
        c.owner = ResolveOwner(c);
        if (c.owner && !c.collider->isTrigger())
            rigidIndex.at(c.owner)->dirty = true;
        else
            BuildOwnBody(c);
    }
    for (auto& r : rigids)
        if (r->dirty) RebuildRigid(*r);
    // Detach raised the flag again during the first pass, but the second pass has already done
    // that work.
    anyDirty = false;
}

void PhysicsWorld::Impl::SyncPoses() {
    auto sync = [this](BodyEntry& b) {
        if (!b.inWorld) return;
        const Transform& t = b.follow->transform();
        if (b.layer != b.follow->layer()) {
            // Pairs are filtered by layer when they form.
            b.layer = b.follow->layer();
            RemoveFromWorld(b);
            AddToWorld(b);
        }
        // An unchanged version means that nobody has moved the object since the last sync or
        // write-back, so the simulation's own pose stands.
        const std::uint64_t v = t.version();
        if (v == b.seenVersion) return;
        b.seenVersion = v;
        const btTransform pose = UnscaledWorld(t) * b.offset;
        btCollisionObject& o = *b.object;
        const bool dynamic = b.kind == BodyKind::Rigid && !b.rigidbody->isKinematic();
        o.setWorldTransform(pose);
        if (dynamic || b.kind == BodyKind::Trigger) {
            // Teleport: no velocity from the jump.
            o.setInterpolationWorldTransform(pose);
            // Bullet does not move a sleeping body, so one teleported into mid-air would hang
            // there.
            if (dynamic) o.activate(true);
        }
        // Kinematic bodies keep their previous interpolation pose: Bullet derives their
        // velocity from the move.
    };
    for (auto& c : colliders)
        if (c->ownBody) sync(*c->ownBody);
    for (auto& r : rigids)
        if (r->body) sync(*r->body);
}

void PhysicsWorld::Impl::WriteBack() {
    // A body written before a dynamic ancestor of its own is moved again by it: such bodies are
    // written again, so every transform ends at its body's pose (one pass per level of nesting).
    bool again = true;
    // The loop ends with the first pass that writes nothing. If a child's body is listed before
    // its parent's, pass 0 writes the child and then the parent, which drags the child along; pass
    // 1 writes the child again; pass 2 finds nothing to do. The limit of 8 bounds the work for
    // deep nesting.
    for (int pass = 0; again && pass < 8; ++pass) {
        again = false;
        for (auto& r : rigids) {
            if (!r->body || !r->body->inWorld || r->rb->isKinematic()) continue;
            BodyEntry& b = *r->body;
            const btRigidBody* body = b.rigid();
            // A sleeping body has not moved, so its transform is left alone.
            if (!body->isActive()) continue;
            Transform& t = b.follow->transform();
            if (pass > 0 && t.version() == b.seenVersion) continue;
            // Undoes the offset that was applied when the body was placed, turning the body's pose
            // back into the object's.
            const btTransform pose = body->getWorldTransform() * b.offset.inverse();
            t.SetPosition(FromBt(pose.getOrigin()));
            t.SetRotation(FromBt(pose.getRotation()));
            // Remembering the version after the write keeps SyncPoses from taking it for a
            // teleport, and lets the next pass see whether an ancestor has moved this object
            // since.
            b.seenVersion = t.version();
            again = true;
        }
    }
}

}  // namespace engine
