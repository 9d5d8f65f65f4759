/*
 * Builds object trees from named builders and reuses the instances that a pool has built. Spawn
 * takes an inactive instance or builds one, places it and activates it; Recycle deactivates it and
 * parks it under the pool root. The entries hold plain pointers to objects the scene owns, so a
 * watcher registered with the scene removes each one when its object is freed.
 */
#include "engine/core/Pool.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneInternals.h"

namespace engine {

void Prefabs::Register(std::string name, PrefabBuilder builder) {
    assert(builder && "a prefab needs a builder");
    builders_[std::move(name)] = std::move(builder);
}

bool Prefabs::Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }

GameObject& Prefabs::Instantiate(Scene& scene, std::string_view name, Transform* parent) const {
    auto it = builders_.find(name);
    assert(it != builders_.end() && "unknown prefab");
    GameObject& root = it->second(scene, parent);
    // Owns and Forget find an instance's entry by this name, so it must not change while the pool
    // lists the object.
    root.SetPrefabName(std::string(name));
    return root;
}

std::vector<std::string> Prefabs::Names() const {
    std::vector<std::string> names;
    names.reserve(builders_.size());
    for (const auto& [name, builder] : builders_) names.push_back(name);
    return names;
}

struct Pool::Watcher final : SceneObjectWatcher {
    explicit Watcher(Pool& p) : pool(p) {}
    void OnObjectFreed(GameObject& object) override { pool.Forget(object); }
    // Clearing scene_ also tells the pool's destructor that there is no watcher list left to
    // leave.
    void OnSceneGone() override {
        pool.entries_.clear();
        pool.scene_ = nullptr;
        pool.root_ = nullptr;
    }
    Pool& pool;
};

Pool::Pool(Scene& scene, const Prefabs& prefabs, Transform& root)
    : scene_(&scene), prefabs_(&prefabs), root_(&root), watcher_(std::make_unique<Watcher>(*this)) {
    scene.internals().watchers.push_back(watcher_.get());
}

Pool::~Pool() {
    if (scene_) std::erase(scene_->internals().watchers, watcher_.get());
}

void Pool::Forget(GameObject& object) {
    if (&object.transform() == root_) root_ = nullptr;
    auto it = entries_.find(object.prefabName());
    if (it == entries_.end()) return;
    std::erase(it->second.all, &object);
}

bool Pool::Owns(const GameObject& object) const {
    auto it = entries_.find(object.prefabName());
    if (it == entries_.end()) return false;
    const auto& all = it->second.all;
    return std::find(all.begin(), all.end(), &object) != all.end();
}

GameObject& Pool::Spawn(std::string_view prefab, Transform* parent, const Vec3& position) {
    assert(scene_ && "the pool's scene is gone");
    assert(prefabs_->Has(prefab) && "unknown prefab");
    auto it = entries_.find(prefab);
    if (it == entries_.end()) it = entries_.emplace(std::string(prefab), Entry{}).first;
    Entry& entry = it->second;

    GameObject* object = nullptr;
    for (GameObject* candidate : entry.all) {
        // The object's own flag decides, so an instance under an inactive parent still counts as
        // in use, while one that was switched off without Recycle is free to be taken. Destroyed
        // instances stay listed until they are freed and must be passed over.
        if (!candidate->activeSelf() && !candidate->destroyed()) {
            object = candidate;
            break;
        }
    }
    if (!object) {
        // Built under the pool root and inactive there, so nothing wakes before it is placed.
        object = &prefabs_->Instantiate(*scene_, prefab, root_);
        // Read straight after the build, before play can change it, so that a reused instance gets
        // its original scale back.
        entry.scale = object->transform().localScale();
        object->SetActive(false);
        entry.all.push_back(object);
    }
    Transform& t = object->transform();
    t.SetParent(parent, false);
    t.SetLocalPosition(position);
    t.SetLocalRotation(Quat(1, 0, 0, 0));
    t.SetLocalScale(entry.scale);
    // Activation comes last, so OnEnable already sees the new parent and placement.
    object->SetActive(true);
    return *object;
}

void Pool::Recycle(GameObject& object) {
    if (!Owns(object)) {
        Log::Warn("Pool: \"" + object.Path() + "\" was not spawned by the pool; destroying it");
        object.scene().Destroy(object);
        return;
    }
    object.SetActive(false);
    // Without a root the instance stays where it is, inactive, and can still be spawned again. A
    // second Recycle finds the parent already right and changes nothing.
    if (root_ && object.transform().parent() != root_) object.transform().SetParent(root_, false);
}

void Pool::RecycleAll() {
    // Gathered first because deactivating runs OnDisable, and a component that spawns there would
    // change the lists during the loop.
    std::vector<GameObject*> active;
    for (const auto& [name, entry] : entries_)
        for (GameObject* o : entry.all)
            if (o->activeSelf()) active.push_back(o);
    for (GameObject* o : active) Recycle(*o);
}

std::size_t Pool::InstanceCount(std::string_view prefab) const {
    auto it = entries_.find(prefab);
    // Freed instances have left the list, so they are not counted.
    return it == entries_.end() ? 0 : it->second.all.size();
}

std::size_t Pool::ActiveCount(std::string_view prefab) const {
    auto it = entries_.find(prefab);
    if (it == entries_.end()) return 0;
    return std::size_t(std::count_if(it->second.all.begin(), it->second.all.end(),
                                     [](const GameObject* o) { return o->activeSelf(); }));
}

std::size_t Pool::TotalInstances() const {
    std::size_t n = 0;
    for (const auto& [name, entry] : entries_) n += entry.all.size();
    return n;
}

}  // namespace engine
