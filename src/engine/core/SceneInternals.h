#pragma once
// The scene's private state: object storage, the update lists, the routine scheduler, delayed
// calls and the destroy queues. Only the core's own .cpp files include this header.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

/// Told when the scene frees an object, so that holders of plain pointers (the pool) can forget
/// it, and when the scene itself goes away.
class SceneObjectWatcher {
public:
    virtual ~SceneObjectWatcher() = default;
    virtual void OnObjectFreed(GameObject& object) = 0;
    virtual void OnSceneGone() = 0;
};

struct Scene::Internals {
    explicit Internals(Scene& owner);

    enum class Phase { Idle, Frame, EndOfFrame };

    Scene& scene;
    /// Posted work holds a weak reference, so that it can tell the scene is gone.
    std::shared_ptr<Scene*> self;
    Phase phase = Phase::Idle;

    // Objects and components -------------------------------------------------------------
    std::vector<std::unique_ptr<GameObject>> objects;
    /// Freed inside a frame (Load): kept until the frame ends so iteration stays safe.
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<std::unique_ptr<Component>> componentGraveyard;
    std::vector<Component*> components;   ///< every live component, in creation order
    std::vector<Component*> updateList;   ///< active and enabled components, creation order
    bool updateDirty = true;
    std::vector<Component*> startQueue;
    std::vector<GameObject*> destroyQueue;
    std::vector<GameObject*> destroyScratch;
    std::vector<Component*> componentDestroyQueue;
    std::vector<Component*> componentScratch;
    std::vector<SceneObjectWatcher*> watchers;
    std::uint64_t nextSerial = 1;
    double fixedAccumulator = 0;
    Random random;

    // Routines --------------------------------------------------------------------------
    struct RoutineEntry {
        std::uint64_t id = 0;
        Component* owner = nullptr;      ///< not dereferenced once `dead`
        Routine::Handle root;            ///< the started routine; owns nested ones
        Routine::Handle current;         ///< innermost routine being run
        RoutineWait::Kind kind = RoutineWait::Kind::None;
        double until = 0;
        std::int64_t earliestFrame = 0;
        const Request* request = nullptr;   ///< kept alive by the promise's wait
        bool running = false;
        bool stop = false;               ///< stop asked while running: destroyed at suspension
        bool dead = false;
    };
    std::vector<RoutineEntry> routines;
    bool routinesNeedCompact = false;
    int stepping = 0;   ///< depth of routine steps running; objects freed meanwhile are buried
    /// Routines started from other threads and not yet started on the main thread.
    std::mutex postedMutex;
    std::unordered_map<std::uint64_t, Component*> postedStarts;   // guarded by postedMutex
    std::atomic<std::size_t> postedCount{0};

    // Delayed calls ---------------------------------------------------------------------
    struct Invocation {
        Component* owner = nullptr;   ///< not dereferenced once `dead`
        std::function<void()> fn;
        double due = 0;
        std::int64_t earliestFrame = 0;
        bool dead = false;
    };
    std::vector<Invocation> invokes;
    bool invokesNeedCompact = false;

    // Lifecycle (Scene.cpp) ----------------------------------------------------------------
    void Attach(Component& c);
    /// Awake (first time) and OnEnable, when `c` is enabled and its object active.
    void Activate(Component& c);
    /// OnDisable and stopping routines, when `c` leaves the active-and-enabled state.
    void Deactivate(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    void RebuildUpdateList();
    void MarkDestroyed(GameObject& object);
    void MarkComponentDestroyed(Component& c);
    /// Calls OnDisable/OnDestroy on the subtrees and frees them (or buries them inside a frame).
    void FreeSubtrees(const std::vector<GameObject*>& roots, bool bury);
    void FreeComponent(Component& c);
    void ProcessDestroyQueues();
    void UnlinkFromParent(GameObject& object);
    void CollectSubtree(GameObject& go, std::vector<GameObject*>& out);
    /// Frees what was buried during the frame, after dropping it from the frame's lists.
    void EndBurial();

    // Scheduling (SceneRoutines.cpp) -------------------------------------------------------
    static std::uint64_t NextRoutineId();
    /// Starts `routine` on `owner` on the main thread with a given id; logs and refuses when
    /// the owner's object is inactive.
    RoutineHandle Start(Component& owner, Routine routine, std::uint64_t id);
    void StartFromOtherThread(Component& owner, Routine routine, std::uint64_t id);
    void Stop(std::uint64_t id);
    void StopAll(Component& owner);
    void StopEverything();
    void ResumeRoutines(bool endOfFrame);
    void Invoke(Component& owner, std::function<void()> fn, float seconds);
    void CancelInvokes(Component& owner);
    void RunInvokes();

private:
    void Step(std::size_t index);
    void Kill(std::size_t index);
    void Schedule(RoutineEntry& e, const RoutineWait& wait);
    std::int64_t EarliestFrameForNext() const;
};

}  // namespace engine
