#pragma once
// Transform: where a GameObject is. Local position, rotation and scale relative to its parent;
// world values are derived on demand (cached until something above changes). Positions are world
// units, angles degrees (Euler Z, then X, then Y; see Math.h). Owned by its GameObject; children
// are not owned (the scene owns every object). Main thread only.
#include <cstddef>   // size_t
#include <cstdint>   // uint64_t
#include <string_view>
#include <vector>

#include "engine/core/Math.h"   // Vec3, Quat, Mat4

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    /// Parent, or nullptr at the scene root.
    Transform* parent() const { return parent_; }
    /// Reparents. With `worldPositionStays` the world pose is kept (local values recomputed);
    /// otherwise the local values are kept. A transform cannot become its own ancestor (assert).
    /// Changes activeInHierarchy of the subtree as the new parent dictates.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform& GetChild(std::size_t index) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// Descendant by slash-separated path of names ("Panel/BtnPlay"), or nullptr.
    Transform* Find(std::string_view path) const;
    /// Index among the parent's children.
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);

    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    /// Local rotation as Euler degrees, each in [0, 360).
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);

    Vec3 position() const;                 ///< world position
    void SetPosition(const Vec3& p);
    Quat rotation() const;                 ///< world rotation
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const;              ///< world rotation as Euler degrees
    void SetEulerAngles(const Vec3& degrees);
    /// World scale, ignoring any shear from rotated non-uniform parents.
    Vec3 lossyScale() const;

    /// Local-to-world and world-to-local matrices (translation × rotation × scale up the chain).
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;   ///< rotation only

    void Translate(const Vec3& delta, bool worldSpace = false);
    /// Rotates by Euler degrees about local axes (or world axes with worldSpace).
    void Rotate(const Vec3& degrees, bool worldSpace = false);

    /// Bumped on every change of this transform or any ancestor; lets physics and the renderer
    /// skip work for objects that did not move.
    std::uint64_t version() const;

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // The world matrix is cached together with the version it was computed for: any change of
    // this transform or an ancestor raises version(), which invalidates the cache without
    // walking the subtree on every change.
    mutable Mat4 world_{1.0f};
    mutable std::uint64_t worldVersion_ = 0;
    std::uint64_t version_ = 1;   ///< stamp of the last change of this transform itself
};

}  // namespace engine
