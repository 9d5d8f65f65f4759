// PhysicsWorld: finding contact-begin and trigger-enter during a step, continuous collision for
// fast bodies, and delivering the events after the step.
//
// Contacts are read from Bullet's manifolds in the internal tick callback, once per internal
// step. A solid pair begins when a point is within the contact offset or the solver pushed on it;
// it ends when its manifold has no points left.
//
// Continuous collision: every moving dynamic body with one convex solid shape is swept with that
// real shape from where the step started to where it ended. The first solid surface crossed
// stops the body there (touching; the solver takes the contact from there next step) and begins
// a contact, and every trigger crossed before it is entered, so thin walls and small triggers
// are never skipped whatever the speed. Bullet's own swept-sphere CCD is not used: its sphere
// sits at the body's centre, so a long thin body grazing a neighbour with its side is deflected
// by contacts the real outline would meet end-on, and pushed past what it should have hit.
#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const auto* ea = static_cast<const BodyEntry*>(a->getUserPointer());
    const auto* eb = static_cast<const BodyEntry*>(b->getUserPointer());
    if (!ea || !eb) return true;
    if (ea->rigidbody && ea->rigidbody == eb->rigidbody) return false;   // parts of one body
    return !((ignore[ea->layer] >> eb->layer) & 1u);
}

}  // namespace physics_detail

namespace {

BodyEntry* EntryOfObject(const btCollisionObject* o) { return static_cast<BodyEntry*>(o->getUserPointer()); }

btTransform Lerp(const btTransform& a, const btTransform& b, btScalar t) {
    btTransform r;
    r.setOrigin(a.getOrigin().lerp(b.getOrigin(), t));
    r.setRotation(a.getRotation().slerp(b.getRotation(), t));
    return r;
}

// The first solid surface a swept body reaches, moving into it.
struct SolidSweep final : btCollisionWorld::ConvexResultCallback {
    SolidSweep(PhysicsWorld::Impl& in_, const btCollisionObject* me_, const btVector3& motion_)
        : in(in_), me(me_), motion(motion_) {}
    PhysicsWorld::Impl& in;
    const btCollisionObject* me;
    btVector3 motion;
    const btCollisionObject* object = nullptr;
    int child = -1;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == me || !other->hasContactResponse() || !in.PairAllowed(me, other)) return false;
        // Something it already touches is the solver's business, not a new arrival.
        return !in.HasTouchingManifold(me, other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= 0) return m_closestHitFraction;   // moving along or away
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            object = r.m_hitCollisionObject;
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            point = r.m_hitPointLocal;   // world space for convex sweeps
            normal = n;
        }
        return m_closestHitFraction;
    }
};

// Every trigger a swept body passes.
struct TriggerSweep final : btCollisionWorld::ConvexResultCallback {
    TriggerSweep(PhysicsWorld::Impl& in_, const btCollisionObject* me_) : in(in_), me(me_) {}
    struct Hit {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 point;
    };
    PhysicsWorld::Impl& in;
    const btCollisionObject* me;
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return other != me && !other->hasContactResponse() && in.PairAllowed(me, other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.object == r.m_hitCollisionObject; });
        if (it == hits.end())
            hits.push_back({r.m_hitCollisionObject, r.m_hitFraction, r.m_hitPointLocal});
        else if (r.m_hitFraction < it->fraction)
            *it = {r.m_hitCollisionObject, r.m_hitFraction, r.m_hitPointLocal};
        return m_closestHitFraction;   // stays 1: keep collecting
    }
};

}  // namespace

bool PhysicsWorld::Impl::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    // Bullet's accessors are const-correct only in part; the proxies are not modified.
    btBroadphaseProxy* pa = const_cast<btCollisionObject*>(a)->getBroadphaseHandle();
    btBroadphaseProxy* pb = const_cast<btCollisionObject*>(b)->getBroadphaseHandle();
    if (!pa || !pb || !filter.needBroadphaseCollision(pa, pb)) return false;
    return const_cast<btCollisionDispatcher&>(dispatcher).needsCollision(a, b);
}

bool PhysicsWorld::Impl::HasTouchingManifold(const btCollisionObject* a, const btCollisionObject* b) {
    btBroadphasePair* pair = world->getPairCache()->findPair(const_cast<btCollisionObject*>(a)->getBroadphaseHandle(),
                                                             const_cast<btCollisionObject*>(b)->getBroadphaseHandle());
    if (!pair || !pair->m_algorithm) return false;
    btManifoldArray manifolds;
    pair->m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return true;
    return false;
}

btVector3 PhysicsWorld::Impl::VelocityAt(const BodyEntry& b, const btVector3& point) const {
    if (!b.rigid()) return btVector3(0, 0, 0);
    return b.startLinear + b.startAngular.cross(point - b.stepStart.getOrigin());
}

void PhysicsWorld::Impl::OnPreTick() {
    auto record = [](BodyEntry& b) {
        if (!b.inWorld) return;
        b.stepStart = b.object->getWorldTransform();
        if (const btRigidBody* body = b.rigid()) {
            b.startLinear = body->getLinearVelocity();
            b.startAngular = body->getAngularVelocity();
        }
    };
    for (auto& c : colliders)
        if (c->ownBody) record(*c->ownBody);
    for (auto& r : rigids)
        if (r->body) record(*r->body);
}

void PhysicsWorld::Impl::OnPostTick() {
    for (auto& r : rigids) {
        BodyEntry* b = r->body.get();
        if (b && b->inWorld && !r->rb->isKinematic() && r->rb->continuousCollision() && b->convex &&
            !b->colliders.empty() && b->group != 0)
            SweepBody(*b);
    }
    std::unordered_set<PairKey, PairHash> present;
    ScanManifolds(present);
    // Pairs whose manifold emptied have come apart; a pair found by a sweep this step stays.
    std::erase_if(contacts, [&](const auto& kv) { return kv.second != step && !present.count(kv.first); });
}

void PhysicsWorld::Impl::SweepBody(BodyEntry& b) {
    btRigidBody* body = b.rigid();
    if (!body->isActive()) return;
    const btTransform start = b.stepStart;
    const btTransform end = body->getWorldTransform();
    const btVector3 motion = end.getOrigin() - start.getOrigin();
    if (motion.length() <= contactOffset) return;
    const auto* shape = static_cast<const btConvexShape*>(b.shape.get());
    ColliderEntry& me = *b.colliders.front();

    SolidSweep solid(*this, body, motion);
    world->convexSweepTest(shape, start, end, solid);
    btScalar reach = 1;
    if (solid.object) {
        // Stop where the surfaces meet; the solver handles the contact from there next step.
        reach = solid.m_closestHitFraction;
        const btTransform at = Lerp(start, end, reach);
        body->setWorldTransform(at);
        body->setInterpolationWorldTransform(at);
    }

    TriggerSweep triggers(*this, body);
    world->convexSweepTest(shape, start, Lerp(start, end, reach), triggers);
    std::sort(triggers.hits.begin(), triggers.hits.end(),
              [](const TriggerSweep::Hit& x, const TriggerSweep::Hit& y) { return x.fraction < y.fraction; });
    for (const TriggerSweep::Hit& h : triggers.hits) {
        BodyEntry* other = EntryOfObject(h.object);
        ColliderEntry* oc = other ? other->ColliderAt(-1) : nullptr;
        if (!oc) continue;
        const PairKey key(me.collider, oc->collider);
        const bool known = contacts.count(key) != 0;
        contacts[key] = step;
        if (!known) Queue(true, me, *oc, btVector3(0, 0, 0), {{h.point, btVector3(0, 0, 0), 0}});
    }

    if (solid.object) {
        BodyEntry* other = EntryOfObject(solid.object);
        ColliderEntry* oc = other ? other->ColliderAt(solid.child) : nullptr;
        if (!oc) return;
        const PairKey key(me.collider, oc->collider);
        const bool known = contacts.count(key) != 0;
        contacts[key] = step;
        if (!known) {
            const btVector3 rel = VelocityAt(b, solid.point) - VelocityAt(*other, solid.point);
            Queue(false, me, *oc, rel, {{solid.point, solid.normal, 0}});
        }
    }
}

void PhysicsWorld::Impl::ScanManifolds(std::unordered_set<PairKey, PairHash>& present) {
    struct Touch {
        ColliderEntry* a;
        ColliderEntry* b;
        std::vector<PendingPoint> points;
    };
    std::vector<Touch> touches;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        BodyEntry* ea = EntryOfObject(m->getBody0());
        BodyEntry* eb = EntryOfObject(m->getBody1());
        if (!ea || !eb) continue;
        const bool trigger = ea->kind == BodyKind::Trigger || eb->kind == BodyKind::Trigger;
        touches.clear();
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            ColliderEntry* ca = ea->ColliderAt(p.m_index0);
            ColliderEntry* cb = eb->ColliderAt(p.m_index1);
            if (!ca || !cb) continue;
            const PairKey key(ca->collider, cb->collider);
            const float d = p.getDistance();
            // Points still a little apart count once the solver had to push on them: the
            // bodies meet within this step.
            const bool touching = trigger ? d <= 0 : (d <= contactOffset || p.getAppliedImpulse() > 0);
            present.insert(key);
            if (!touching) continue;
            auto t = std::find_if(touches.begin(), touches.end(), [&](const Touch& x) { return x.a == ca && x.b == cb; });
            if (t == touches.end()) {
                touches.push_back({ca, cb, {}});
                t = touches.end() - 1;
            }
            const btVector3 at = (p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f;
            t->points.push_back({at, p.m_normalWorldOnB, d});
        }
        for (Touch& t : touches) {
            const PairKey key(t.a->collider, t.b->collider);
            if (contacts.count(key)) continue;
            contacts[key] = step;
            std::stable_sort(t.points.begin(), t.points.end(),
                             [](const PendingPoint& x, const PendingPoint& y) { return x.separation < y.separation; });
            const btVector3 rel = VelocityAt(*ea, t.points.front().point) - VelocityAt(*eb, t.points.front().point);
            Queue(trigger, *t.a, *t.b, rel, std::move(t.points));
        }
    }
}

void PhysicsWorld::Impl::Queue(bool trigger, const ColliderEntry& a, const ColliderEntry& b, const btVector3& rel,
                               std::vector<PendingPoint> points) {
    PendingEvent e;
    e.trigger = trigger;
    e.a = a.collider;
    e.b = b.collider;
    e.objA = a.object;
    e.objB = b.object;
    e.rbA = a.owner;
    e.rbB = b.owner;
    e.relativeVelocity = rel;
    e.points = std::move(points);
    pending.push_back(std::move(e));
}

void PhysicsWorld::Impl::Deliver() {
    if (pending.empty()) return;
    std::vector<PendingEvent> events;
    events.swap(pending);
    delivering = true;
    freed.clear();

    auto side = [this](const PendingEvent& e, bool first) {
        Collider* self = first ? e.a : e.b;
        Collider* other = first ? e.b : e.a;
        GameObject* selfObj = first ? e.objA : e.objB;
        GameObject* otherObj = first ? e.objB : e.objA;
        Rigidbody* selfRb = first ? e.rbA : e.rbB;
        Rigidbody* otherRb = first ? e.rbB : e.rbA;
        if (Freed(self) || Freed(other) || Freed(selfObj) || Freed(otherObj)) return;
        if (selfRb && Freed(selfRb)) selfRb = nullptr;
        if (otherRb && Freed(otherRb)) otherRb = nullptr;

        Collision col;
        if (!e.trigger) {
            const float sign = first ? 1.0f : -1.0f;
            col.collider = other;
            col.gameObject = otherObj;
            col.transform = &otherObj->transform();
            col.rigidbody = otherRb;
            col.thisCollider = self;
            col.relativeVelocity = FromBt(e.relativeVelocity) * sign;
            for (const PendingPoint& p : e.points)
                col.contacts.push_back({FromBt(p.point), FromBt(p.normal) * sign, p.separation, self, other});
        }
        GameObject* targets[2] = {selfObj, nullptr};
        if (selfRb && &selfRb->gameObject() != selfObj) targets[1] = &selfRb->gameObject();
        for (GameObject* go : targets) {
            if (!go || Freed(go) || go->destroyed()) continue;
            const std::size_t n = go->components().size();
            for (std::size_t i = 0; i < n && i < go->components().size(); ++i) {
                Component* c = go->components()[i].get();
                if (Freed(c)) continue;
                if (e.trigger)
                    c->OnTriggerEnter(*other);
                else
                    c->OnCollisionEnter(col);
                if (Freed(go) || Freed(other) || Freed(otherObj)) break;
            }
            if (Freed(other) || Freed(otherObj) || Freed(self) || Freed(selfObj)) return;
        }
    };
    for (const PendingEvent& e : events) {
        side(e, true);
        side(e, false);
    }
    delivering = false;
    freed.clear();
}

}  // namespace engine
