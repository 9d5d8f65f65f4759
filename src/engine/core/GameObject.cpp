/*
 * Keeps the hierarchy's active state consistent and hands component creation and removal to the
 * scene's internals. An activity change travels top down: an object's flag first, then its
 * components, then its children, each of which works out its own state from its parent's.
 */
#include "engine/core/GameObject.h"

#include <cassert>

#include "engine/core/Scene.h"
#include "engine/core/SceneInternals.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer <= 31 && "render layers are 0..31");
    layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* child : transform_.children()) child->gameObject().SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* parent = transform_.parent();
    // An object without a parent counts as having an active one.
    UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    // freeing_ overrides both flags: an object being freed can only become or stay inactive.
    const bool now = activeSelf_ && parentActive && !freeing_;
    // Ends the descent where nothing changes: when a parent is activated, a child with activeSelf_
    // false stays inactive and its own children are not visited.
    if (now == activeInHierarchy_) return;
    // Set before any callback, so code run from one sees the new state, and a nested SetActive
    // compares against it.
    activeInHierarchy_ = now;
    Scene::Internals& in = scene_->internals();
    in.updateDirty = true;
    // Indexes, not iterators: callbacks may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (activeInHierarchy_ != now) break;   // a callback flipped this object again
        Component& c = *components_[i];
        if (now)
            in.Activate(c);
        else
            in.Deactivate(c);
    }
    // Passes the member rather than `now`: if a callback flipped this object, the nested call has
    // already updated the children, and the stale value would undo that.
    for (std::size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->gameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Owner and list entry come before the scene's Attach, since Awake may run there and needs
    // gameObject(). Moving the pointer leaves the component in place, so `c` stays valid.
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    scene_->internals().Attach(c);
}

void GameObject::DestroyComponent(Component& component) {
    assert(component.gameObject_ == this && "DestroyComponent on a component of another object");
    // Only marks the component; it stays in components_ for now, so a component may ask for its
    // own destruction from a callback.
    scene_->internals().MarkComponentDestroyed(component);
}

std::string GameObject::Path() const {
    std::string path = name_;
    // Walks up and prepends each ancestor: Hand under Arm under Body gives "Body/Arm/Hand".
    for (const Transform* t = transform_.parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

}  // namespace engine
