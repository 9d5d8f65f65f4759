#pragma once
// Component: behaviour attached to a GameObject. The scene calls these in a fixed lifecycle:
//
//   Awake      once, when the component is added to an object active in the hierarchy, or
//              when its object first becomes active.
//   OnEnable   each time it becomes enabled and its object active in the hierarchy.
//   Start      once, before its first Update, only while active and enabled.
//   Update / LateUpdate   every frame while active and enabled (see Scene.h for frame order).
//   OnDisable  each time it stops being active-and-enabled (also before OnDestroy).
//   OnDestroy  once, when its object or the component is destroyed (end of the frame).
//
// Physics events arrive after each fixed step; application pause/quit when the app says so.
// Components are created only through GameObject::AddComponent; the object owns them.
// Main thread only, except StartRoutine (see below).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Routine.h"   // Routine, RoutineHandle

namespace engine {

class GameObject;
class Transform;
class Scene;
class Time;
struct Collision;   // engine/physics/Collision.h
class Collider;     // engine/physics/Collider.h

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    const Time& time() const;

    /// Enabled flag of this component (its object may still be inactive).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy: the state in which Update runs.
    bool isActiveAndEnabled() const;

    /// Starts a routine owned by this component; on the main thread it runs at once up to its
    /// first wait. Refused with a logged error (and an empty handle) when the object is
    /// inactive. From a thread other than the main thread the start is posted to the main
    /// thread (it runs at the start of the next frame) and the handle is valid at once.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops one routine (its frame and locals are destroyed). A stale or empty handle is
    /// harmless. A routine that stops itself ends at its next wait.
    void StopRoutine(RoutineHandle handle);
    /// Stops every routine of this component, including starts still posted from other threads.
    void StopAllRoutines();

    /// Calls `fn` once after `seconds` of game time (0 or less: in the next frame), unless
    /// cancelled or the object is destroyed. Delayed calls are not stopped by deactivation.
    void Invoke(std::function<void()> fn, float seconds);
    /// Cancels every pending delayed call of this component.
    void CancelInvoke();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    /// Immediate-mode drawing (engine/ui/Gui.h), after the world and the UI are drawn.
    virtual void OnGUI() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    std::uint64_t serial_ = 0;         ///< creation order in the scene; update order follows it
    std::uint32_t routineCount_ = 0;   ///< live routines owned, so that stopping all is cheap when 0
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;     ///< waiting in the scene's list of components to Start
    bool enabledCalled_ = false;   ///< OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;       ///< marked for removal at the end of the frame
};

}  // namespace engine
