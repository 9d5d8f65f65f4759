/*
 * Keeps the tree of transforms and turns local poses into world ones and back. Setters write only
 * local values and stamp the transform; world getters walk up the parent chain or use the cached
 * matrix, which is rebuilt when the newest stamp on that chain differs from the one it was built
 * for. Setters that take world values convert them through the parent first. Root objects have no
 * parent list, so their order lives in the scene's roots.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>   // translate, scale
#include <glm/gtc/quaternion.hpp>         // mat4_cast

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// One counter for every transform: a change stamps the transform with a value larger than any
// before, so "changed since" is a comparison and no subtree walk is needed.
std::atomic<std::uint64_t> g_stamp{1};

// fetch_add returns the old value, hence the + 1: the first stamp is 2, above the 1 that every
// transform starts with.
std::uint64_t NextStamp() { return g_stamp.fetch_add(1, std::memory_order_relaxed) + 1; }

Mat4 Compose(const Vec3& t, const Quat& r, const Vec3& s) {
    return glm::scale(glm::translate(Mat4(1.0f), t) * glm::mat4_cast(r), s);
}

}  // namespace

void Transform::MarkDirty() { version_ = NextStamp(); }

// The newest stamp on the path to the root. If this transform has 5 and its parent 9, the result
// is 9, so moving the parent shows here although nothing was written to the child.
std::uint64_t Transform::version() const {
    std::uint64_t v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

Transform& Transform::GetChild(std::size_t index) const {
    assert(index < children_.size() && "child index out of range");
    return *children_[index];
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // A trailing slash leaves the rest empty, so "Panel/" finds the same child as "Panel".
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Several children may share a name; try each until the rest of the path matches.
    for (Transform* child : children_) {
        if (child->gameObject().name() != first) continue;
        if (rest.empty()) return child;
        if (Transform* found = child->Find(rest)) return found;
    }
    return nullptr;
}

std::size_t Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* siblings = parent_ ? &parent_->children_ : nullptr;
    if (!siblings) {
        const auto& roots = gameObject_->scene().roots();
        return std::size_t(std::find(roots.begin(), roots.end(), gameObject_) - roots.begin());
    }
    return std::size_t(std::find(siblings->begin(), siblings->end(), this) - siblings->begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    if (!parent_) {
        auto& roots = gameObject_->scene().roots_;
        std::erase(roots, gameObject_);
        // The limit is taken after the erase. With three roots, index 5 for the first becomes 2,
        // which puts it last.
        roots.insert(roots.begin() + std::ptrdiff_t(std::min(index, roots.size())), gameObject_);
        return;
    }
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    siblings.insert(siblings.begin() + std::ptrdiff_t(std::min(index, siblings.size())), this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (const Transform* p = parent; p; p = p->parent_)
        assert(p != this && "a transform cannot become its own ancestor");
    assert((!parent || &parent->gameObject().scene() == &gameObject_->scene()) && "parents must share a scene");

    // The world pose must be read before the links change, since these getters walk the current
    // parent chain.
    Vec3 worldPos{}, worldScale{};
    Quat worldRot{};
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }

    Scene& scene = gameObject_->scene();
    if (parent_)
        std::erase(parent_->children_, this);
    else
        std::erase(scene.roots_, gameObject_);
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        scene.roots_.push_back(gameObject_);

    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            // Solves parent × local = world for the local rotation.
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            const Vec3 ps = parent_->lossyScale();
            // A world scale of 6 under a parent scale of 2 gives 3. A zero parent axis gives 0
            // instead of a division by zero.
            localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                               ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values stay the same: if both parents carry older stamps than
    // this transform, version() would not change and the matrix cached under the old parent would
    // be served.
    MarkDirty();
    // A root has nothing above it to switch it off, so it counts as having an active parent.
    gameObject_->UpdateActiveInHierarchy(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    MarkDirty();
}

Vec3 Transform::localEulerAngles() const { return ToEulerDegrees(localRotation_); }

void Transform::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerDegrees(degrees)); }

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

Mat4 Transform::localToWorldMatrix() const {
    const std::uint64_t v = version();
    // The cache starts at version 0 and stamps start at 1, so the first call always computes.
    if (worldVersion_ != v) {
        const Mat4 local = Compose(localPosition_, localRotation_, localScale_);
        // The recursion lets each ancestor refresh its own cache, which siblings then share.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldVersion_ = v;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// glm matrices are column-major, so column 3 holds the translation.
Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    // Each ancestor multiplies from the left, so the root's rotation is applied last.
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

Vec3 Transform::eulerAngles() const { return ToEulerDegrees(rotation()); }

void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(EulerDegrees(degrees)); }

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    // The w of 1 lets the matrix's translation act on the point.
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

Vec3 Transform::TransformDirection(const Vec3& local) const { return rotation() * local; }

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    if (worldSpace)
        SetPosition(position() + delta);
    else
        SetLocalPosition(localPosition_ + localRotation_ * delta);
}

void Transform::Rotate(const Vec3& degrees, bool worldSpace) {
    const Quat r = EulerDegrees(degrees);
    if (worldSpace)
        SetRotation(glm::normalize(r * rotation()));
    else
        SetLocalRotation(glm::normalize(localRotation_ * r));
}

}  // namespace engine
