// The routine scheduler and delayed calls of a scene.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneInternals.h"

namespace engine {

namespace {

// Time stepped in 1/60 s frames gathers rounding error; a wait that is due within this much
// counts as due, so a 0.1 s wait takes six such frames, not seven.
constexpr double kTimeTolerance = 1e-6;

std::atomic<std::uint64_t> g_nextRoutineId{1};

}  // namespace

std::uint64_t Scene::Internals::NextRoutineId() { return g_nextRoutineId.fetch_add(1, std::memory_order_relaxed); }

std::int64_t Scene::Internals::EarliestFrameForNext() const {
    // Inside a frame the next chance is the next frame; between frames it is the coming one.
    const std::int64_t frame = scene.time_.frameCount();
    return phase == Phase::Idle ? frame : frame + 1;
}

RoutineHandle Scene::Internals::Start(Component& owner, Routine routine, std::uint64_t id) {
    if (!routine.Valid()) {
        Log::Error("StartRoutine called with an empty routine");
        return {};
    }
    GameObject& go = *owner.gameObject_;
    if (!go.activeInHierarchy() || go.destroyed() || owner.destroyed_) {
        Log::Error("Routine could not be started because the object \"" + go.Path() + "\" is inactive");
        return {};   // `routine` destroys the coroutine frame
    }
    RoutineEntry e;
    e.id = id;
    e.owner = &owner;
    e.root = e.current = routine.Release();
    routines.push_back(e);
    ++owner.routineCount_;
    // Like a call: the routine runs at once up to its first wait.
    Step(routines.size() - 1);
    return {id};
}

void Scene::Internals::StartFromOtherThread(Component& owner, Routine routine, std::uint64_t id) {
    {
        std::lock_guard lock(postedMutex);
        postedStarts.emplace(id, &owner);
        postedCount.store(postedStarts.size());
    }
    // std::function needs a copyable callable; the routine rides in a shared holder.
    auto holder = std::make_shared<Routine>(std::move(routine));
    std::weak_ptr<Scene*> weakScene = self;
    MainThread::Post([weakScene, holder, id] {
        const std::shared_ptr<Scene*> alive = weakScene.lock();
        if (!alive) return;
        Internals& in = (*alive)->internals();
        Component* target = nullptr;
        {
            std::lock_guard lock(in.postedMutex);
            auto it = in.postedStarts.find(id);
            if (it == in.postedStarts.end()) return;   // stopped, or its component went away
            target = it->second;
            in.postedStarts.erase(it);
            in.postedCount.store(in.postedStarts.size());
        }
        in.Start(*target, std::move(*holder), id);
    });
}

void Scene::Internals::Step(std::size_t index) {
    ++stepping;
    routines[index].running = true;
    Routine::Handle cur = routines[index].current;
    cur.resume();
    bool finished = false;
    for (;;) {
        Routine::promise_type& p = cur.promise();
        if (p.failed) {
            finished = true;
            break;
        }
        if (cur.done()) {
            if (!p.parent) {
                finished = true;
                break;
            }
            // A nested routine ended: go back to the one awaiting it.
            cur = Routine::Handle::from_address(p.parent.address());
            cur.promise().wait = RoutineWait{};
            routines[index].current = cur;
            if (routines[index].stop) break;
            cur.resume();   // the awaiting frame's temporary frees the finished child
            continue;
        }
        if (p.wait.kind == RoutineWait::Kind::Child) {
            cur = Routine::Handle::from_address(p.wait.child.address());
            routines[index].current = cur;
            if (routines[index].stop) break;
            cur.resume();
            continue;
        }
        break;
    }
    RoutineEntry& e = routines[index];   // the vector may have grown while the routine ran
    e.running = false;
    e.current = cur;
    if (finished || e.stop)
        Kill(index);
    else
        Schedule(e, cur.promise().wait);
    if (--stepping == 0 && phase == Phase::Idle) EndBurial();
}

void Scene::Internals::Schedule(RoutineEntry& e, const RoutineWait& wait) {
    e.kind = wait.kind;
    e.request = wait.request.get();
    e.earliestFrame = EarliestFrameForNext();
    switch (wait.kind) {
        case RoutineWait::Kind::GameTime: e.until = scene.time_.time() + wait.seconds; break;
        case RoutineWait::Kind::RealTime: e.until = scene.time_.realtimeSinceStartup() + wait.seconds; break;
        case RoutineWait::Kind::EndOfFrame:
            // Made before this frame's end-of-frame pass: resumes in it.
            e.earliestFrame = scene.time_.frameCount() + (phase == Phase::EndOfFrame ? 1 : 0);
            break;
        default: break;
    }
}

void Scene::Internals::Kill(std::size_t index) {
    RoutineEntry& e = routines[index];
    if (e.dead) return;
    e.dead = true;
    e.stop = false;
    --e.owner->routineCount_;
    routinesNeedCompact = true;
    const Routine::Handle root = e.root;
    e.root = e.current = {};
    // Destroying the outermost frame destroys nested ones (their owning temporaries live in
    // it) and runs every local's destructor; it may re-enter the scheduler.
    root.destroy();
}

void Scene::Internals::Stop(std::uint64_t id) {
    for (std::size_t i = 0; i < routines.size(); ++i) {
        RoutineEntry& e = routines[i];
        if (e.id != id || e.dead) continue;
        if (e.running)
            e.stop = true;
        else
            Kill(i);
        return;
    }
    if (postedCount.load() == 0) return;
    std::lock_guard lock(postedMutex);
    postedStarts.erase(id);
    postedCount.store(postedStarts.size());
}

void Scene::Internals::StopAll(Component& owner) {
    if (owner.routineCount_ > 0) {
        for (std::size_t i = 0; i < routines.size() && owner.routineCount_ > 0; ++i) {
            RoutineEntry& e = routines[i];
            if (e.dead || e.owner != &owner) continue;
            if (e.running)
                e.stop = true;
            else
                Kill(i);
        }
    }
    if (postedCount.load() == 0) return;
    std::lock_guard lock(postedMutex);
    std::erase_if(postedStarts, [&](const auto& kv) { return kv.second == &owner; });
    postedCount.store(postedStarts.size());
}

void Scene::Internals::StopEverything() {
    for (std::size_t i = 0; i < routines.size(); ++i) {
        if (routines[i].dead) continue;
        if (routines[i].running)
            routines[i].stop = true;
        else
            Kill(i);
    }
    std::erase_if(routines, [](const RoutineEntry& e) { return e.dead; });
}

void Scene::Internals::ResumeRoutines(bool endOfFrame) {
    const std::int64_t frame = scene.time_.frameCount();
    const double now = scene.time_.time();
    const double realNow = scene.time_.realtimeSinceStartup();
    // Routines started during the pass are not looked at: they just ran up to their wait.
    const std::size_t count = routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        const RoutineEntry& e = routines[i];
        if (e.dead || e.running || frame < e.earliestFrame) continue;
        bool ready = false;
        switch (e.kind) {
            case RoutineWait::Kind::EndOfFrame: ready = endOfFrame; break;
            case RoutineWait::Kind::GameTime: ready = !endOfFrame && now + kTimeTolerance >= e.until; break;
            case RoutineWait::Kind::RealTime: ready = !endOfFrame && realNow + kTimeTolerance >= e.until; break;
            case RoutineWait::Kind::Request: ready = !endOfFrame && (!e.request || e.request->IsDone()); break;
            default: ready = !endOfFrame; break;
        }
        if (ready) Step(i);
    }
    if (routinesNeedCompact) {
        std::erase_if(routines, [](const RoutineEntry& e) { return e.dead; });
        routinesNeedCompact = false;
    }
}

void Scene::Internals::Invoke(Component& owner, std::function<void()> fn, float seconds) {
    if (!fn) return;
    if (owner.destroyed_) return;
    Invocation call;
    call.owner = &owner;
    call.fn = std::move(fn);
    call.due = scene.time_.time() + ((seconds > 0 && std::isfinite(seconds)) ? double(seconds) : 0.0);
    call.earliestFrame = EarliestFrameForNext();
    invokes.push_back(std::move(call));
}

void Scene::Internals::CancelInvokes(Component& owner) {
    for (Invocation& call : invokes) {
        if (!call.dead && call.owner == &owner) {
            call.dead = true;
            invokesNeedCompact = true;
        }
    }
}

void Scene::Internals::RunInvokes() {
    const std::int64_t frame = scene.time_.frameCount();
    const double now = scene.time_.time();
    const std::size_t count = invokes.size();
    for (std::size_t i = 0; i < count; ++i) {
        Invocation& call = invokes[i];
        if (call.dead || frame < call.earliestFrame || now + kTimeTolerance < call.due) continue;
        call.dead = true;
        invokesNeedCompact = true;
        std::function<void()> fn = std::move(call.fn);   // `call` may move when fn invokes again
        fn();
    }
    if (invokesNeedCompact) {
        std::erase_if(invokes, [](const Invocation& c) { return c.dead; });
        invokesNeedCompact = false;
    }
}

}  // namespace engine
