#pragma once
// Singleton<T>: a single-instance base for scene components that finds or creates their
// instance on first use. T derives from Singleton<T> (CRTP):
//
//   class TimeInfo : public Pivra::Utils::Singleton<TimeInfo> { ... };
//   TimeInfo* info = TimeInfo::Instance();
//
// Reading Instance():
//   1. the stored instance, when there is one;
//   2. otherwise the first active component of type T in the loaded scene (roots in creation
//      order, each searched depth first);
//   3. otherwise a new root object named "[Singleton]", kept across scene loads, with a new T.
// The result is stored and returned by later reads until its component is freed (the base's
// destructor empties the slot) or SetInstance replaces it. An instance whose object is marked
// by Destroy counts as gone.
//
// The base does nothing when its component wakes: a derived component does not register
// itself, so the first read of Instance() finds it. The "loaded scene" is the one that holds a
// SingletonScene component (below); steps 2 and 3 need it.
// Main thread only.
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Pivra::Utils {

/// Marks the scene that Singleton<T>::Instance() searches and creates in: the scene of the
/// latest SingletonScene component to wake. Its removal (or its scene's end) forgets the
/// scene again. The scene builder adds one to a root object. Main thread only.
class SingletonScene : public engine::Component {
public:
    /// The loaded scene, or nullptr (Instance() then answers only a stored instance).
    static engine::Scene* Get() { return loaded_; }

    void Awake() override {
        mine_ = &scene();
        loaded_ = mine_;
    }
    ~SingletonScene() override {
        if (loaded_ == mine_) loaded_ = nullptr;
    }

private:
    static inline engine::Scene* loaded_ = nullptr;
    engine::Scene* mine_ = nullptr;
};

template <class T>
class Singleton : public engine::Component {
public:
    /// The instance: stored, found in the loaded scene, or created there (see above). nullptr
    /// only when nothing is stored and no scene is loaded.
    static T* Instance() {
        if (instance_ && instance_->gameObject().destroyed()) instance_ = nullptr;
        if (instance_) return instance_;
        engine::Scene* scene = SingletonScene::Get();
        if (!scene) return nullptr;
        for (engine::GameObject* root : scene->roots()) {
            if (root->destroyed() || !root->activeInHierarchy()) continue;
            if (T* found = root->GetComponentInChildren<T>(false); found && found->enabled()) {
                instance_ = found;
                return instance_;
            }
        }
        engine::GameObject& object = scene->CreateObject("[Singleton]");
        scene->DontDestroyOnLoad(object);
        instance_ = &object.AddComponent<T>();
        return instance_;
    }
    /// Stores `instance` (nullptr empties the slot; the next read looks again).
    static void SetInstance(T* instance) { instance_ = instance; }

protected:
    Singleton() = default;
    ~Singleton() override {
        if (instance_ == static_cast<Component*>(this)) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace Pivra::Utils
