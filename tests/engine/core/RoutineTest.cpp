// Timed routines, delayed calls and the hand-off to the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Routine;
using engine::Scene;

constexpr double kFrame = 1.0 / 60.0;

// Adds nothing of its own; it is there because routines and delayed calls are started on a
// component.
struct Host : Component {};

// Counts live instances, to see that a stopped routine's locals are destroyed.
struct Guard {
    explicit Guard(int& live) : live_(&live) { ++*live_; }
    // A copy counts as one more live instance, so that each destructor call has an increment to
    // match it.
    Guard(const Guard& o) : live_(o.live_) { ++*live_; }
    ~Guard() { --*live_; }
    int* live_;
};

// A request finished by hand: a routine waiting on it goes on in a frame after the test sets done.
struct Flag : engine::Request {
    bool done = false;
    bool IsDone() const override { return done; }
};

struct WaitCase {
    const char* name;
    float timeScale;
    // The routine keeps these two references while it waits, so what they refer to must outlive
    // it. The frame index comes back through resumedAt because a routine has no other result here.
    std::function<Routine(std::int64_t& resumedAt, const Scene& scene)> make;
    std::int64_t expectedFrame;   // frame index in which the routine resumes; -1 never
};

// The time is passed by value and so is copied into the coroutine, while at and s stay references
// to the caller's objects.
Routine AfterGame(std::int64_t& at, const Scene& s, float seconds) {
    co_await engine::WaitSeconds{seconds};
    at = s.time().frameCount();
}
Routine AfterReal(std::int64_t& at, const Scene& s, float seconds) {
    co_await engine::WaitRealSeconds{seconds};
    at = s.time().frameCount();
}
Routine AfterFrame(std::int64_t& at, const Scene& s) {
    co_await engine::NextFrame{};
    at = s.time().frameCount();
}

TEST(Routine, EachWaitResumesOnTheExpectedFrame) {
    // Routines start between frames, before frame 0; frames are 1/60 s of real time.
    const WaitCase cases[] = {
        {"game 0.1 s", 1.0f, [](auto& at, auto& s) { return AfterGame(at, s, 0.1f); }, 5},
        {"game 0.1 s at half speed", 0.5f, [](auto& at, auto& s) { return AfterGame(at, s, 0.1f); }, 11},
        {"game 0 s waits for the next frame", 1.0f, [](auto& at, auto& s) { return AfterGame(at, s, 0); }, 0},
        {"game time stands still at scale 0", 0.0f, [](auto& at, auto& s) { return AfterGame(at, s, 0.1f); }, -1},
        {"real 0.1 s at scale 0", 0.0f, [](auto& at, auto& s) { return AfterReal(at, s, 0.1f); }, 5},
        {"real 0.5 s", 1.0f, [](auto& at, auto& s) { return AfterReal(at, s, 0.5f); }, 29},
        {"next frame", 0.0f, [](auto& at, auto& s) { return AfterFrame(at, s); }, 0},
    };
    // The frame index follows from the frame length. Started before frame 0, a wait of 0.1 s needs
    // 6 frames of 1/60 s and so ends in frame 5. At half speed it needs 12 and ends in frame 11,
    // and 0.5 s of real time needs 30 and ends in frame 29.
    for (const WaitCase& c : cases) {
        Scene scene;
        scene.time().SetTimeScale(c.timeScale);
        auto& host = scene.CreateObject("Host").AddComponent<Host>();
        // The same value as the table's mark for never, so a routine that does not resume passes
        // only where that is expected.
        std::int64_t at = -1;
        EXPECT_TRUE(host.StartRoutine(c.make(at, scene))) << c.name;
        // One second of real time, twice the longest wait in the table, so a routine still waiting
        // afterwards counts as never resuming.
        for (int i = 0; i < 60; ++i) scene.RunFrame(kFrame);
        EXPECT_EQ(at, c.expectedFrame) << c.name;
    }
}

// Records the step of the frame each wait resumes in.
struct Stepper : Component {
    std::vector<std::string> log;
    bool lateSeen = false;
    // Lets the routine tell whether it resumed before or after LateUpdate in the same frame.
    void LateUpdate() override { lateSeen = true; }
    Routine Run(std::shared_ptr<Flag> flag) {
        co_await engine::EndOfFrame{};
        log.push_back(std::string("eof late=") + (lateSeen ? "1" : "0") + " frame=" +
                      std::to_string(time().frameCount()));
        co_await engine::EndOfFrame{};   // from the end of a frame: the end of the next one
        log.push_back("eof frame=" + std::to_string(time().frameCount()));
        // The wait shares ownership of the flag with the test, which finishes it from outside.
        co_await engine::WaitRequest{flag};
        log.push_back("request frame=" + std::to_string(time().frameCount()));
    }
};

TEST(Routine, EndOfFrameAndRequestWaits) {
    Scene scene;
    auto& s = scene.CreateObject("S").AddComponent<Stepper>();
    auto flag = std::make_shared<Flag>();
    // The routine runs up to its first EndOfFrame wait inside this call, so the end of frame 0 is
    // the first point where it can go on.
    s.StartRoutine(s.Run(flag));
    scene.RunFrame(kFrame);   // frame 0
    scene.RunFrame(kFrame);   // frame 1
    scene.RunFrame(kFrame);   // frame 2: the request is still pending
    flag->done = true;
    scene.RunFrame(kFrame);   // frame 3
    // Frame 2 leaves no entry: the request wait began at the end of frame 1 and the flag was still
    // unset. It was set before frame 3, and the routine went on in that frame.
    EXPECT_EQ(s.log, (std::vector<std::string>{"eof late=1 frame=0", "eof frame=1", "request frame=3"}));
}

// Each step costs one frame. With frames at 0 the loop body is skipped, so the routine ends
// without having waited at all.
Routine Child(std::vector<std::string>& log, int& live, int frames) {
    Guard g(live);
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame{};
        log.push_back("child " + std::to_string(i));
    }
}

// Awaiting another routine holds this one until the inner one has finished. Its guard lives until
// the last line, so two guards are alive while a child waits.
Routine GrandParent(std::vector<std::string>& log, int& live) {
    Guard g(live);
    log.push_back("begin");
    co_await Child(log, live, 2);
    log.push_back("between");
    co_await Child(log, live, 0);   // finishes at once: no frame lost
    log.push_back("end");
}

TEST(Routine, NestedRoutinesRunToCompletionFirst) {
    Scene scene;
    auto& host = scene.CreateObject("H").AddComponent<Host>();
    std::vector<std::string> log;
    int live = 0;
    host.StartRoutine(GrandParent(log, live));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "a routine runs at once up to its first wait";
    // The start goes through the outer routine into the first child and up to that child's wait,
    // so both guards already exist.
    EXPECT_EQ(live, 2);
    scene.RunFrame(kFrame);
    scene.RunFrame(kFrame);
    // Frame 0 brings child 0. Frame 1 brings child 1 and then the whole rest, because the second
    // child never waits.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "child 0", "child 1", "between", "end"}));
    EXPECT_EQ(live, 0);

    // Stopping the outer routine while the inner one waits destroys both frames.
    log.clear();
    const auto handle = host.StartRoutine(GrandParent(log, live));
    EXPECT_EQ(live, 2);
    host.StopRoutine(handle);
    EXPECT_EQ(live, 0);
    scene.RunFrame(kFrame);
    // The stop came while the child was at its first wait, so the frame after it adds nothing to
    // the log.
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    host.StopRoutine(handle);   // a stale handle is harmless
}

// Has no end of its own, so its guard goes away only when the routine is stopped. One tick takes
// 0.05 s, which is 3 frames.
Routine Ticker(int& ticks, int& live) {
    Guard g(live);
    for (;;) {
        co_await engine::WaitSeconds{0.05f};
        ++ticks;
    }
}

TEST(Routine, StoppedByHandleStopAllDeactivationAndDestroy) {
    enum class How { Handle, StopAll, Deactivate, DeactivateParent, Destroy };
    // Each way of stopping gets a new scene, so no routine or timer carries over from the one
    // before.
    for (How how : {How::Handle, How::StopAll, How::Deactivate, How::DeactivateParent, How::Destroy}) {
        Scene scene;
        GameObject& parent = scene.CreateObject("P");
        GameObject& go = scene.CreateObject("G", &parent.transform());
        auto& host = go.AddComponent<Host>();
        int ticks = 0, live = 0, otherTicks = 0;
        const auto handle = host.StartRoutine(Ticker(ticks, live));
        // A second routine on the same component shows whether a stop takes only its target or
        // everything.
        host.StartRoutine(Ticker(otherTicks, live));
        for (int i = 0; i < 6; ++i) scene.RunFrame(kFrame);
        // Six frames are 0.1 s of game time: one tick in frame 2 and one in frame 5.
        ASSERT_EQ(ticks, 2);
        switch (how) {
            case How::Handle: host.StopRoutine(handle); break;
            case How::StopAll: host.StopAllRoutines(); break;
            case How::Deactivate: go.SetActive(false); break;
            case How::DeactivateParent: parent.SetActive(false); break;
            // The object itself is freed at the end of the next frame, but its routines have to be
            // gone straight after this call, as the check on live shows. Neither go nor host may
            // be used after that frame.
            case How::Destroy: scene.Destroy(go); break;
        }
        // A handle stops one of the two routines and leaves one guard; the other four ways stop
        // both.
        EXPECT_EQ(live, how == How::Handle ? 1 : 0) << "stopped at once, locals destroyed";
        if (how == How::Deactivate) go.SetActive(true);   // coming back does not revive them
        if (how == How::DeactivateParent) parent.SetActive(true);
        for (int i = 0; i < 12; ++i) scene.RunFrame(kFrame);
        EXPECT_EQ(ticks, 2) << "nothing after the wait runs";
        // Twelve more frames are 0.2 s, or 4 ticks, so the routine that was left alone goes from 2
        // to 6.
        EXPECT_EQ(otherTicks, how == How::Handle ? 6 : 2);
    }
}

// Deactivates its own object from inside a routine, then waits.
struct SelfStopper : Component {
    // Counts the steps taken past a wait, which has to stay at 0.
    int after = 0;
    Routine Run() {
        // This stops the object's routines, the running one included. A coroutine cannot be cut
        // off in the middle of a statement, so its body goes on to the next co_await and ends
        // there.
        gameObject().SetActive(false);
        co_await engine::NextFrame{};
        ++after;
    }
    Routine RunAndStopSelf() {
        StopAllRoutines();
        co_await engine::NextFrame{};
        ++after;
    }
};

TEST(Routine, RoutineThatStopsItselfEndsAtItsNextWait) {
    Scene scene;
    GameObject& go = scene.CreateObject("Self");
    auto& s = go.AddComponent<SelfStopper>();
    // The routine stopped itself during this very call, yet the handle still carries an id other
    // than zero.
    EXPECT_FALSE(s.StartRoutine(s.RunAndStopSelf()).id == 0);
    s.StartRoutine(s.Run());
    // Run left the object inactive. Activating it again makes sure that a routine wrongly kept
    // would get its chance to resume.
    go.SetActive(true);
    for (int i = 0; i < 3; ++i) scene.RunFrame(kFrame);
    EXPECT_EQ(s.after, 0);
}

// Loads new content from a routine, freeing its own object while its frame runs.
struct SelfLoader : Component {
    int after = 0;
    Routine Run() {
        // The load happens inside this call, not at the end of a frame, although it removes the
        // object that this routine belongs to.
        scene().Load([](Scene& s) { s.CreateObject("Next"); });
        ++after;   // still running on a buried, not freed, component
        co_await engine::NextFrame{};
        ++after;
    }
};

TEST(Routine, RoutineThatLoadsASceneEndsSafely) {
    Scene scene;
    auto& loader = scene.CreateObject("Loader").AddComponent<SelfLoader>();
    // The load takes the loader's object out of the scene, so from here on the test asks the scene
    // and no longer touches loader.
    loader.StartRoutine(loader.Run());   // between frames
    // Only Next counts; the old object is no longer part of the total, even though its routine was
    // running during the load.
    EXPECT_EQ(scene.objectCount(), 1u);
    EXPECT_NE(scene.Find("Next"), nullptr);
    // Two frames give the pending NextFrame wait its chance to resume on a component that is gone.
    scene.RunFrame(kFrame);
    scene.RunFrame(kFrame);
}

TEST(Routine, StartOnInactiveObjectIsRefusedWithAnError) {
    Scene scene;
    GameObject& go = scene.CreateObject("Sleeper");
    auto& host = go.AddComponent<Host>();
    go.SetActive(false);
    engine::LogCapture capture;
    int ticks = 0, live = 0;
    const auto handle = host.StartRoutine(Ticker(ticks, live));
    EXPECT_FALSE(handle);
    // No guard is left, so nothing of the refused routine stays behind.
    EXPECT_EQ(live, 0);
    EXPECT_EQ(capture.Count("Routine could not be started because the object \"Sleeper\" is inactive"), 1u);
    // The refusal is final: activating the object later does not start the routine, although 10
    // frames would be enough for three ticks.
    go.SetActive(true);
    for (int i = 0; i < 10; ++i) scene.RunFrame(kFrame);
    EXPECT_EQ(ticks, 0);
}

TEST(Routine, ExceptionInARoutineIsLoggedAndStopsIt) {
    Scene scene;
    auto& host = scene.CreateObject("H").AddComponent<Host>();
    engine::LogCapture capture;
    int reached = 0;
    // The counter is a parameter and not a capture. Parameters are copied into the coroutine
    // frame, while captures stay in the lambda object, which would then have to outlive the
    // routine.
    auto thrower = [](int& r) -> Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("broken");
        ++r;
    };
    host.StartRoutine(thrower(reached));
    scene.RunFrame(kFrame);
    // The exception does not leave RunFrame, and this second frame shows that the failed routine
    // is not resumed again.
    scene.RunFrame(kFrame);
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(capture.Contains("Routine stopped by an exception: broken"));
}

TEST(MainThread, PostFromEightThreadsRunsAllInPerThreadOrder) {
    Scene scene;
    constexpr int kThreads = 8, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop changes it while the threads are
        // starting.
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();   // post all at once
            for (int i = 0; i < kEach; ++i)
                engine::MainThread::Post([&seen, t, i] {
                    // The posted calls run one after another on the main thread, so the vectors
                    // need no lock even though eight threads posted the work.
                    EXPECT_TRUE(engine::MainThread::IsCurrent());
                    seen[t].push_back(i);
                });
        });
    }
    // After the joins the 4000 posts are queued, so the single frame below has to run them all.
    for (auto& th : threads) th.join();
    for (const auto& s : seen) EXPECT_TRUE(s.empty()) << "posted work waits for the frame";
    scene.RunFrame(kFrame);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(kEach));
        // Order is promised within one thread's posts only; how the threads mix is not checked.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

struct Receiver : Component {
    std::vector<std::thread::id> ranOn;
    // Calling it from a worker thread only makes the routine. The lines after the wait record
    // which thread the body really runs on.
    Routine Deliver(int& count) {
        co_await engine::WaitRealSeconds{0.1f};
        ranOn.push_back(std::this_thread::get_id());
        ++count;
    }
};

TEST(Routine, StartFromOtherThreadsGoesThroughTheMainThread) {
    Scene scene;
    auto& rx = scene.CreateObject("Rx").AddComponent<Receiver>();
    int count = 0;
    // Sized before the threads start: each one writes only its own element and the vector never
    // moves, so no lock is needed.
    std::vector<engine::RoutineHandle> handles(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { handles[t] = rx.StartRoutine(rx.Deliver(count)); });
    for (auto& th : threads) th.join();
    for (const auto& h : handles) EXPECT_TRUE(h) << "the handle is valid at once";
    // Handles made at the same moment on different threads must still differ, or stopping one
    // routine could stop another.
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) EXPECT_NE(handles[a], handles[b]);
    rx.StopRoutine(handles[3]);   // stopped before it started: it never runs
    // Ten frames are about 0.17 s, past the 0.1 s wait, so seven of the eight starts get to
    // deliver.
    for (int i = 0; i < 10; ++i) scene.RunFrame(kFrame);
    EXPECT_EQ(count, 7);
    for (auto id : rx.ranOn) EXPECT_EQ(id, std::this_thread::get_id());

    // A start posted for a component that is destroyed first is dropped.
    GameObject& doomed = scene.CreateObject("Doomed");
    auto& late = doomed.AddComponent<Receiver>();
    // Joined at once, so the start is already queued before the object is destroyed.
    std::thread([&] { late.StartRoutine(late.Deliver(count)); }).join();
    scene.Destroy(doomed);
    scene.RunFrame(kFrame);   // the post runs first and finds the object destroyed
    for (int i = 0; i < 10; ++i) scene.RunFrame(kFrame);
    EXPECT_EQ(count, 7);
}

TEST(Routine, InvokeRunsOnGameTime) {
    Scene scene;
    GameObject& go = scene.CreateObject("I");
    auto& host = go.AddComponent<Host>();
    std::vector<std::int64_t> fired;
    auto note = [&] { fired.push_back(scene.time().frameCount()); };
    // Half a second of game time is 30 frames at normal speed.
    host.Invoke(note, 0.5f);
    for (int i = 0; i < 10; ++i) scene.RunFrame(kFrame);
    scene.time().SetTimeScale(0);   // paused: game time stands still
    for (int i = 0; i < 60; ++i) scene.RunFrame(kFrame);
    EXPECT_TRUE(fired.empty());
    scene.time().SetTimeScale(1);
    go.SetActive(false);   // delayed calls survive deactivation
    for (int i = 0; i < 30; ++i) scene.RunFrame(kFrame);
    // Frames 0 to 9 use up 10 of the 30, and the 60 paused frames 10 to 69 use none. The remaining
    // 20 run from frame 70 to frame 89, with the object inactive.
    EXPECT_EQ(fired, (std::vector<std::int64_t>{89}));

    host.Invoke(note, 0.1f);
    // Drops the call just made, and has to stand above the next Invoke on this host, which would
    // otherwise be cancelled with it.
    host.CancelInvoke();
    auto& other = scene.CreateObject("J").AddComponent<Host>();
    other.Invoke(note, 0.1f);
    scene.Destroy(other.gameObject());
    // An invoke that invokes again from inside the call.
    host.Invoke([&] { host.Invoke(note, 0); }, 0);
    for (int i = 0; i < 30; ++i) scene.RunFrame(kFrame);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{89, 101})) << "only the re-invoked call fires, one frame later";
}

}  // namespace
