#pragma once
// Private to engine/physics: the Bullet side of PhysicsWorld, shared by its .cpp files.
//
// Model: every registered Rigidbody owns one btRigidBody made of its solid colliders (one convex
// shape, or a compound of several). Every solid collider without a Rigidbody is its own
// kinematic-flagged btRigidBody ("static", but free to move with its transform). Every trigger
// is its own btCollisionObject without contact response that follows its transform. Bullet
// objects carry their BodyEntry as user pointer.
#include <btBulletDynamicsCommon.h>   // the Bullet world, bodies, shapes

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
/// World pose of a transform without its scale (scale is baked into shapes).
btTransform UnscaledWorld(const Transform& t);

enum class BodyKind { Rigid, Static, Trigger };

struct ColliderEntry;

struct BodyEntry {
    BodyKind kind = BodyKind::Static;
    /// Rigid: the owner. Trigger and Static: the rigidbody the collider moves with, if any
    /// (a trigger of a rigidbody follows its own transform, which the body writes back).
    Rigidbody* rigidbody = nullptr;
    GameObject* follow = nullptr;               ///< object whose transform places the body
    std::vector<ColliderEntry*> colliders;      ///< compound children in order, or the one collider
    std::unique_ptr<btCollisionShape> shape;    ///< the object's shape (compound or convex)
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btCollisionObject> object;
    btTransform offset = btTransform::getIdentity();   ///< body frame within `follow`'s frame
    bool inWorld = false;
    bool convex = false;        ///< one convex solid shape: can be swept
    int layer = 0;
    int group = 0, mask = 0;
    std::uint64_t seenVersion = 0;   ///< follow's transform version when last synchronised
    // Start of the current step, for sweeps and relative velocities.
    btTransform stepStart = btTransform::getIdentity();
    btVector3 startLinear{0, 0, 0}, startAngular{0, 0, 0};

    btRigidBody* rigid() const { return object ? btRigidBody::upcast(object.get()) : nullptr; }
    ColliderEntry* ColliderAt(int childIndex) const;
};

struct ColliderEntry {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    Rigidbody* owner = nullptr;          ///< resolved attached rigidbody
    BodyEntry* body = nullptr;           ///< the body this collider is part of
    std::unique_ptr<BodyEntry> ownBody;  ///< for static solids and triggers
    std::uint64_t seenVersion = 0;       ///< transform version at the last change check
    Vec3 builtScale{1, 1, 1};
    btTransform builtRel = btTransform::getIdentity();   ///< pose within the owner's frame
    bool dirty = true;
};

struct RigidEntry {
    Rigidbody* rb = nullptr;
    std::unique_ptr<BodyEntry> body;
    bool dirty = true;
};

struct PairKey {
    const Collider* a;
    const Collider* b;
    PairKey(const Collider* x, const Collider* y) : a(x < y ? x : y), b(x < y ? y : x) {}
    bool operator==(const PairKey&) const = default;
};
struct PairHash {
    std::size_t operator()(const PairKey& k) const {
        const auto x = reinterpret_cast<std::uintptr_t>(k.a), y = reinterpret_cast<std::uintptr_t>(k.b);
        return std::hash<std::uintptr_t>()(x * 0x9E3779B97F4A7C15ull ^ y);
    }
};

struct PendingPoint {
    btVector3 point, normal;   ///< normal points from b towards a
    float separation = 0;
};

/// A contact or trigger entry found during a step, delivered after it.
struct PendingEvent {
    bool trigger = false;
    Collider* a = nullptr;
    Collider* b = nullptr;
    GameObject* objA = nullptr;
    GameObject* objB = nullptr;
    Rigidbody* rbA = nullptr;
    Rigidbody* rbB = nullptr;
    btVector3 relativeVelocity{0, 0, 0};   ///< velocity of a minus velocity of b
    std::vector<PendingPoint> points;
};

/// Collision filter: Bullet's group/mask test, the layer matrix, and no pairs inside one body.
struct OverlapFilter final : btOverlapFilterCallback {
    const std::uint32_t* ignore = nullptr;   ///< 32 masks of ignored layers
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// Logs, once per process, that a physics component found no PhysicsWorld in its scene.
void WarnNoWorld(const GameObject& object);

/// Builds the Bullet shape of a collider scaled by `scale`; nullptr (logged) for bad geometry.
std::unique_ptr<btConvexShape> BuildShape(const Collider& collider, const Vec3& scale);
/// Starts making a convex hull collider's hull at `scale` on a worker thread, unless it is
/// made or being made already, so that a later BuildShape on this thread only takes it (the
/// same shape it would make itself). Nothing for other kinds of collider.
void PrepareHull(const Collider& collider, const Vec3& scale);

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
    using BodyEntry = physics_detail::BodyEntry;
    using ColliderEntry = physics_detail::ColliderEntry;
    using RigidEntry = physics_detail::RigidEntry;

    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    /// Bullet's pools of contact manifolds and collision algorithms are filled (every page
    /// written) when the world is made; its defaults (4096 of each, 4.4 MiB) suit far bigger
    /// worlds than a wheel, its knives and its pieces, which keep a few dozen pairs in contact.
    /// Past a pool Bullet takes the memory from the heap, so these bound nothing.
    static constexpr int kManifoldPool = 256, kAlgorithmPool = 256;
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
        info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
        return info;
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::OverlapFilter filter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    btVector3 gravity{0, 9.81f, 0};
    float contactOffset = 0.01f;
    std::uint32_t ignore[32] = {};
    std::int64_t step = 0;
    bool hullsPrepared = false;   ///< PollInput has started the first bodies' hulls

    // Registered components, in registration order (keeps runs deterministic).
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<const Collider*, ColliderEntry*> colliderIndex;
    std::vector<std::unique_ptr<RigidEntry>> rigids;
    std::unordered_map<const Rigidbody*, RigidEntry*> rigidIndex;
    bool anyDirty = false;
    bool rescanOwners = false;

    // Pairs in contact (or overlapping) -> step at which they were last confirmed by a sweep.
    std::unordered_map<physics_detail::PairKey, std::int64_t, physics_detail::PairHash> contacts;
    std::vector<physics_detail::PendingEvent> pending;
    bool delivering = false;
    std::unordered_set<const void*> freed;   ///< objects and components freed while delivering

    // Registration (PhysicsWorldBodies.cpp)
    void Register(Collider& c);
    void Unregister(Collider& c);
    void MarkDirty(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    /// Applies a Rigidbody's settings to its Bullet body now, if it is built. `stop` starts it at
    /// rest where its transform is; `triggers` rebuilds its triggers (they filter by its state).
    void SettingsChanged(Rigidbody& rb, bool stop = false, bool triggers = false);
    /// The Bullet body of a registered rigidbody, after pending rebuilds; nullptr if none.
    btRigidBody* BodyOf(const Rigidbody& rb);
    BodyEntry* EntryOf(const Rigidbody& rb);

    void DetectChanges();
    void RebuildDirty();
    void SyncPoses();
    void WriteBack();
    void ReAddAll();

    Rigidbody* ResolveOwner(const ColliderEntry& c) const;
    void Detach(ColliderEntry& c);
    void BuildOwnBody(ColliderEntry& c);
    void RebuildRigid(RigidEntry& re);
    void ApplyRigidSettings(BodyEntry& b);
    void AddToWorld(BodyEntry& b);
    void RemoveFromWorld(BodyEntry& b);
    btTransform RelativePose(const ColliderEntry& c, const btTransform& ownerWorld) const;
    void DropPairs(const Collider* c);

    // Contacts (PhysicsWorldContacts.cpp)
    void OnPreTick();
    void OnPostTick();
    void SweepBody(BodyEntry& b);
    void ScanManifolds(std::unordered_set<physics_detail::PairKey, physics_detail::PairHash>& present);
    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    bool HasTouchingManifold(const btCollisionObject* a, const btCollisionObject* b);
    btVector3 VelocityAt(const BodyEntry& b, const btVector3& point) const;
    void Queue(bool trigger, const ColliderEntry& a, const ColliderEntry& b, const btVector3& relVel,
               std::vector<physics_detail::PendingPoint> points);
    void Deliver();
    bool Freed(const void* p) const { return freed.count(p) != 0; }
};

}  // namespace engine
