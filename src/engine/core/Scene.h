#pragma once
// Scene: owns every GameObject, runs the frame, and hosts the engine systems (physics, input,
// renderer, audio) that plug into the frame. One frame (RunFrame) is, in order:
//   1. run work queued with MainThread::Post
//   2. systems poll input
//   3. fixed steps: while the accumulator of game time holds a fixed step, systems step physics
//      and deliver contacts
//   4. Start for components that have not started, then Update
//   5. resume routines waiting on game/real time, frames and requests; step delayed calls
//      (tweens are components and advance in Update)
//   6. LateUpdate
//   7. systems render the world, the UI, then OnGUI
//   8. resume routines waiting for the end of the frame
//   9. destroy what Destroy marked; advance the frame count
// Components get Start, Update and LateUpdate in the order they were added. Presenting and
// sleeping are the app's business. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

class Random;

/// An engine service that takes part in the frame. Systems are owned by the scene and added
/// before the first frame; each hook is called once per frame (FixedStep once per fixed step).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void PollInput(Scene&) {}
    /// One physics step of `dt` game seconds.
    virtual void FixedStep(Scene&, float /*dt*/) {}
    /// Draw the frame. The renderer system calls Scene::CallOnGUI after the UI.
    virtual void Render(Scene&) {}
    /// Called just before an object is freed (components already got OnDestroy).
    virtual void OnObjectDestroyed(GameObject&) {}
    /// Called when a component is about to be freed.
    virtual void OnComponentDestroyed(Component&) {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }

    /// A new active object under `parent` (scene root when nullptr).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Marks the object and its descendants (or one component) for removal at the end of the
    /// frame. Destroying twice is harmless. The object stays usable until then but is
    /// deactivated logically: its routines stop at once.
    void Destroy(GameObject& object);
    /// Keeps an object (a root object) alive across Load.
    void DontDestroyOnLoad(GameObject& object);
    /// Destroys every root object not kept with DontDestroyOnLoad (immediately, with OnDisable
    /// and OnDestroy), then calls `builder` to build the new content.
    void Load(const std::function<void(Scene&)>& builder);

    /// Root objects, in creation order.
    const std::vector<GameObject*>& roots() const { return roots_; }
    /// Object by path of names from a root ("Canvas/PnlMenu/BtnPlay"), or, for a path without
    /// '/', the first object of that name anywhere (depth first over roots). A path that no
    /// root starts may start at any object ("PnlMenu/BtnPlay"); a leading '/' allows roots
    /// only. Inactive objects are found too, objects marked by Destroy are not. nullptr when
    /// nothing matches.
    GameObject* Find(std::string_view nameOrPath) const;
    /// First active object with the tag, or nullptr.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    /// Every live object (not yet freed), in no particular order. For tools and the state line.
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    std::size_t objectCount() const;

    /// Takes ownership of a system. Systems see the frame hooks in the order they were added.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back({std::type_index(typeid(T)), std::move(system)});
        return ref;
    }
    /// The system of exactly type T (or a subclass registered as T), or nullptr.
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
        return nullptr;
    }

    /// Runs one frame after `realDelta` seconds of real time (see the order above).
    void RunFrame(double realDelta);
    /// Fixed steps the last RunFrame ran (0 before the first).
    int lastFixedSteps() const { return lastFixedSteps_; }
    /// Calls OnGUI on every active, enabled component. The renderer calls it after the UI.
    void CallOnGUI();
    /// Delivers application pause/resume and quit to every active, enabled component.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    /// The scene's random source (seeded by the app with --seed; tests seed it themselves).
    Random& random();
    const Random& random() const;

    // Used by Component and GameObject; not for game code.
    struct Internals;
    Internals& internals() { return *internals_; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<SceneSystem> system;
    };
    Time time_;
    int lastFixedSteps_ = 0;
    std::vector<GameObject*> roots_;
    std::vector<SystemEntry> systems_;
    std::unique_ptr<Internals> internals_;
};

}  // namespace engine
