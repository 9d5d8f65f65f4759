#pragma once
// GameObject: a named node of the scene with a Transform and components.
//   name     any text; Find by name or by path of names.
//   tag      a free text ("Wall", "Knife", "Apple" ...), "Untagged" by default.
//   layer    render layer 0..31 (lights and cameras cull by layer masks).
//   active   activeSelf is the object's own flag; activeInHierarchy is true when it and every
//            ancestor are active. Only objects active in the hierarchy get Update, routines and
//            physics. Changing it calls OnEnable/OnDisable on the affected components.
// Objects are created by Scene::CreateObject and owned by the scene; Scene::Destroy removes
// them at the end of the frame. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    /// Render layer 0..31 (asserts on anything else).
    void SetLayer(int layer);
    /// Sets the layer of this object and every descendant.
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    /// True once Scene::Destroy was called on it (it is removed at the end of the frame).
    bool destroyed() const { return destroyed_; }

    /// Name of the prefab this object was built from ("" for hand-made objects). The pool uses it.
    const std::string& prefabName() const { return prefabName_; }
    void SetPrefabName(std::string name) { prefabName_ = std::move(name); }

    /// Adds a component of type T, constructed with `args`. Awake (and OnEnable) run at once if
    /// the object is active in the hierarchy. Returns a reference owned by this object.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    /// First component of type T (or derived), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// First component of type T on this object or any descendant (depth first). Inactive
    /// descendants are searched only with `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            const GameObject& go = child->gameObject();
            if (!includeInactive && !go.activeInHierarchy()) continue;
            if (auto* t = go.GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    /// Every component of type T on this object and its descendants.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_.children()) {
            const GameObject& go = child->gameObject();
            if (includeInactive || go.activeInHierarchy()) go.GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Removes one component at the end of the frame (OnDisable/OnDestroy are called then).
    void DestroyComponent(Component& component);

    /// Path of names from the scene root, "A/B/C".
    std::string Path() const;

private:
    friend class Scene;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string prefabName_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool dontDestroyOnLoad_ = false;
    bool freeing_ = false;   ///< collected for freeing (end of frame or Load)
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
