#pragma once
// Prefabs and the object pool. A prefab is a named builder that makes a fresh object tree; the
// pool keeps the instances it made and reuses an inactive one before building another. Objects
// that come and go in play (wheels, knives, apples, effects) only ever pass through the pool.
// Main thread only.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

/// Builds one instance of a prefab under `parent` and returns its root. The builder must not
/// activate anything it was not asked to; the pool positions and activates the root.
using PrefabBuilder = std::function<GameObject&(Scene& scene, Transform* parent)>;

class Prefabs {
public:
    /// Registers (or replaces) a prefab by name.
    void Register(std::string name, PrefabBuilder builder);
    bool Has(std::string_view name) const;
    /// Builds a new instance; its prefabName is set. Asserts that the prefab exists.
    GameObject& Instantiate(Scene& scene, std::string_view name, Transform* parent) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, PrefabBuilder, std::less<>> builders_;
};

class Pool {
public:
    /// `root` is where recycled instances wait (inactive). Both must outlive the pool.
    Pool(Scene& scene, const Prefabs& prefabs, Transform& root);
    /// Leaves the instances in the scene (the scene owns them).
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    /// An active instance of `prefab` under `parent` at local `position`, with identity local
    /// rotation and the prefab's scale. Reuses an inactive instance when one exists. An unknown
    /// prefab is a programmer error (assert).
    GameObject& Spawn(std::string_view prefab, Transform* parent, const Vec3& position);
    /// Deactivates the object and puts it back under the pool root. Objects the pool did not
    /// make are logged and destroyed instead. Recycling twice is harmless.
    void Recycle(GameObject& object);
    /// Recycles every active instance.
    void RecycleAll();

    /// Instances ever built for `prefab` (active and waiting).
    std::size_t InstanceCount(std::string_view prefab) const;
    /// Instances of `prefab` currently spawned.
    std::size_t ActiveCount(std::string_view prefab) const;
    std::size_t TotalInstances() const;
    Transform& root() const { return *root_; }
    /// True when `object` is an instance this pool built (and the scene has not freed).
    bool Owns(const GameObject& object) const;

private:
    // Instances the scene frees (Destroy, Load) are dropped from the entries through a watcher,
    // so the pool never holds a dangling pointer.
    struct Watcher;
    struct Entry {
        std::vector<GameObject*> all;
        Vec3 scale{1, 1, 1};   ///< the prefab root's scale as built
    };
    void Forget(GameObject& object);
    Scene* scene_;
    const Prefabs* prefabs_;
    Transform* root_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::unique_ptr<Watcher> watcher_;
};

}  // namespace engine
