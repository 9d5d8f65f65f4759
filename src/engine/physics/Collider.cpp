#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WorkerThreads.h"   // LowerThreadPriority
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

std::atomic<bool> warnedNoWorld{false};

bool Positive(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

namespace physics_detail {

void WarnNoWorld(const GameObject& object) {
    if (!warnedNoWorld.exchange(true))
        Log::Warn("Physics component on \"" + object.name() + "\" but the scene has no PhysicsWorld");
}

}  // namespace physics_detail

Collider::~Collider() {
    if (world_) world_->impl().Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &gameObject().transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld* world = scene().GetSystem<PhysicsWorld>();
    if (!world) {
        physics_detail::WarnNoWorld(gameObject());
        return;
    }
    world->impl().Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->impl().Unregister(*this);
}

void Collider::ShapeChanged() {
    if (world_) world_->impl().MarkDirty(*this);
}

void BoxCollider::SetSize(const Vec3& size) {
    if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z)) {
        Log::Error("BoxCollider on \"" + gameObject().name() + "\": size must be positive");
        return;
    }
    size_ = size;
    ShapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    return s;
}

void SphereCollider::SetRadius(float radius) {
    if (!Positive(radius)) {
        Log::Error("SphereCollider on \"" + gameObject().name() + "\": radius must be positive");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

void CylinderCollider::SetRadius(float radius) {
    if (!Positive(radius)) {
        Log::Error("CylinderCollider on \"" + gameObject().name() + "\": radius must be positive");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CylinderCollider::SetHeight(float height) {
    if (!Positive(height)) {
        Log::Error("CylinderCollider on \"" + gameObject().name() + "\": height must be positive");
        return;
    }
    height_ = height;
    ShapeChanged();
}

ColliderShape CylinderCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Cylinder;
    s.radius = radius_;
    s.height = height_;
    return s;
}

void MeshCollider::SetPoints(std::vector<Vec3> points) {
    for (const Vec3& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            Log::Error("MeshCollider on \"" + gameObject().name() + "\": points must be finite");
            return;
        }
    }
    points_ = std::move(points);
    ShapeChanged();
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::ConvexHull;
    s.points = &points_;
    return s;
}

namespace physics_detail {

namespace {

// Bullet keeps a collision margin around or inside shapes; thin shapes need a thin one or they
// would be rounded off (a box thinner than twice the margin degenerates).
float MarginFor(float smallestHalfExtent) { return std::min(0.04f, 0.2f * smallestHalfExtent); }

/// The key of a hull made from `points` at `scale` (HullCache, pending hulls).
std::uint64_t HullKey(const std::vector<Vec3>& points, const Vec3& scale) {
    // FNV-1a over the floats' bits; a match is confirmed against the points.
    std::uint64_t h = 1469598103934665603ull;
    const auto add = [&h](const Vec3& v) {
        std::uint32_t bits[3];
        std::memcpy(bits, &v, sizeof bits);
        for (std::uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
    };
    add(scale);
    for (const Vec3& p : points) add(p);
    return h;
}

// Finished hulls by the points and scale they were built from. Computing a hull is most of the
// cost of a body (a wheel piece's takes a few hundred microseconds, a wheel has eight), and the
// same pieces, knives and apples come back every run; a kept hull is copied, which gives the
// very shape a fresh build would. Per thread, as physics is used from one thread at a time.
class HullCache {
public:
    /// The most hulls kept; past it the cache starts over (a game has a few hundred at most).
    static constexpr std::size_t kMaxHulls = 1024;

    const btConvexHullShape* Find(const std::vector<Vec3>& points, const Vec3& scale) const {
        const auto it = hulls_.find(HullKey(points, scale));
        if (it == hulls_.end() || it->second.scale != scale || it->second.points != points) return nullptr;
        return it->second.hull.get();
    }
    void Keep(const std::vector<Vec3>& points, const Vec3& scale, const btConvexHullShape& hull) {
        if (hulls_.size() >= kMaxHulls) hulls_.clear();
        hulls_[HullKey(points, scale)] = {points, scale, std::make_unique<btConvexHullShape>(hull)};
    }

private:
    struct Kept {
        std::vector<Vec3> points;
        Vec3 scale{1};
        std::unique_ptr<btConvexHullShape> hull;
    };
    std::unordered_map<std::uint64_t, Kept> hulls_;
};

HullCache& Hulls() {
    thread_local HullCache cache;
    return cache;
}

/// The hull of `points` scaled by `scale` (every component positive), margin set.
std::unique_ptr<btConvexHullShape> MakeHull(const std::vector<Vec3>& points, const Vec3& scale) {
    std::vector<btVector3> pts;
    pts.reserve(points.size());
    btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const Vec3& p : points) {
        pts.push_back(ToBt(p * scale));
        lo.setMin(pts.back());
        hi.setMax(pts.back());
    }
    auto hull = std::make_unique<btConvexHullShape>(&pts[0].x(), int(pts.size()), int(sizeof(btVector3)));
    const btVector3 ext = hi - lo;
    const float smallest = 0.5f * std::min({ext.x(), ext.y(), ext.z()});
    // A hull's margin lies outside its points: keep it to a thin skin.
    hull->setMargin(std::max(0.001f, std::min(0.01f, 0.1f * smallest)));
    hull->optimizeConvexHull();
    return hull;
}

/// Hulls being made ahead on worker threads (PrepareHull), by the points and scale they are
/// made from; the thread that asked takes them (BuildShape), as it would its HullCache's.
struct PendingHull {
    std::vector<Vec3> points;
    Vec3 scale{1};
    std::future<std::unique_ptr<btConvexHullShape>> hull;
};
std::unordered_multimap<std::uint64_t, PendingHull>& Pending() {
    thread_local std::unordered_multimap<std::uint64_t, PendingHull> pending;
    return pending;
}

/// The pending hull of `points` and `scale`, or the end of Pending().
auto FindPending(const std::vector<Vec3>& points, const Vec3& scale) {
    auto [it, end] = Pending().equal_range(HullKey(points, scale));
    for (; it != end; ++it)
        if (it->second.scale == scale && it->second.points == points) return it;
    return Pending().end();
}

}  // namespace

std::unique_ptr<btConvexShape> BuildShape(const Collider& collider, const Vec3& scale) {
    const ColliderShape s = collider.shape();
    const Vec3 k = glm::abs(scale);
    if (!(k.x > 0 && k.y > 0 && k.z > 0)) {
        Log::Error("Collider on \"" + collider.gameObject().name() + "\": zero scale, no shape");
        return nullptr;
    }
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        const btVector3 half = ToBt(s.size * k * 0.5f);
        const float smallest = std::min({half.x(), half.y(), half.z()});
        auto box = std::make_unique<btBoxShape>(half);
        box->setMargin(MarginFor(smallest));   // keeps the outer extents
        return box;
    }
    case ColliderShape::Kind::Sphere: {
        const float r = s.radius * std::max({k.x, k.y, k.z});
        return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Kind::Cylinder: {
        const float r = s.radius * std::max(k.x, k.z);
        const float hh = 0.5f * s.height * k.y;
        auto cyl = std::make_unique<btCylinderShape>(btVector3(r, hh, r));
        cyl->setMargin(MarginFor(std::min(r, hh)));
        return cyl;
    }
    case ColliderShape::Kind::ConvexHull: {
        if (!s.points || s.points->empty()) {
            Log::Error("MeshCollider on \"" + collider.gameObject().name() + "\" has no points");
            return nullptr;
        }
        if (const btConvexHullShape* kept = Hulls().Find(*s.points, k)) return std::make_unique<btConvexHullShape>(*kept);
        std::unique_ptr<btConvexHullShape> hull;
        if (auto pending = FindPending(*s.points, k); pending != Pending().end()) {
            hull = pending->second.hull.get();
            Pending().erase(pending);
        } else {
            hull = MakeHull(*s.points, k);
        }
        Hulls().Keep(*s.points, k, *hull);
        return hull;
    }
    }
    return nullptr;
}

void PrepareHull(const Collider& collider, const Vec3& scale) {
    const ColliderShape s = collider.shape();
    const Vec3 k = glm::abs(scale);
    if (s.kind != ColliderShape::Kind::ConvexHull || !s.points || s.points->empty() || !(k.x > 0 && k.y > 0 && k.z > 0))
        return;
    if (Hulls().Find(*s.points, k) || FindPending(*s.points, k) != Pending().end()) return;
    PendingHull pending{*s.points, k, {}};
    pending.hull = std::async(std::launch::async, [points = pending.points, k] {
        LowerThreadPriority();
        return MakeHull(points, k);
    });
    Pending().emplace(HullKey(pending.points, k), std::move(pending));
}

btTransform UnscaledWorld(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

ColliderEntry* BodyEntry::ColliderAt(int childIndex) const {
    if (colliders.empty()) return nullptr;
    if (childIndex >= 0 && std::size_t(childIndex) < colliders.size() && colliders.size() > 1)
        return colliders[std::size_t(childIndex)];
    return colliders.front();
}

}  // namespace physics_detail
}  // namespace engine
