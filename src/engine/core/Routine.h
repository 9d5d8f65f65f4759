#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by its scene.
//
//   engine::Routine Blink(Light* light) {
//       light->SetActive(true);
//       co_await engine::WaitSeconds{0.2f};       // game time, stretched by the time scale
//       light->SetActive(false);
//   }
//   StartRoutine(Blink(light));
//
// Waits: WaitSeconds (game time), WaitRealSeconds (real time; runs on while the time scale is 0),
// NextFrame, EndOfFrame (after rendering of the current frame), WaitRequest (until a request
// reports done), and another Routine (runs it to completion first). A routine is resumed only by
// the scene's main thread. Destroying or deactivating its object stops it: its frame is destroyed
// at a suspension point, so locals' destructors run and nothing after the wait executes.
// A wait always lasts until a later frame (WaitSeconds{0} resumes in the next frame), except
// EndOfFrame, which resumes at the end of the current frame when made before it.
// Lambda coroutines must not capture: the closure is gone long before the routine ends, so
// pass what the routine needs as parameters (copied into the routine's frame).
#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

/// Something that finishes later (a web request, a download). Polled once a frame.
class Request {
public:
    virtual ~Request() = default;
    virtual bool IsDone() const = 0;
};

struct WaitSeconds { float seconds = 0; };
struct WaitRealSeconds { float seconds = 0; };
struct NextFrame {};
struct EndOfFrame {};
struct WaitRequest {
    WaitRequest() = default;
    // A real constructor, not an aggregate: g++ 12 destroys an aggregate temporary in a
    // co_await operand twice, which would drop a reference the request does not have.
    explicit WaitRequest(std::shared_ptr<const Request> r) : request(std::move(r)) {}
    std::shared_ptr<const Request> request;
};

/// What a suspended routine waits for; set by the awaiters, read by the scheduler.
struct RoutineWait {
    enum class Kind { None, GameTime, RealTime, NextFrame, EndOfFrame, Request, Child } kind = Kind::None;
    double seconds = 0;                             ///< requested wait; the scheduler turns it into a deadline
    double until = 0;                               ///< game or real time to resume at (scheduler's)
    std::int64_t frame = 0;                         ///< frame count the wait was made in
    std::shared_ptr<const Request> request;
    std::coroutine_handle<> child;                  ///< nested routine being awaited
};

/// The return type of a routine coroutine. Move-only; owns the coroutine until it is started
/// with Component::StartRoutine, which hands it to the scene.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine (the scheduler takes it).
    Handle Release() { auto h = handle_; handle_ = {}; return h; }
    bool Valid() const { return bool(handle_); }

    // Awaiting a Routine from inside another runs the child to completion first.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(std::coroutine_handle<> parent);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

struct Routine::promise_type {
    RoutineWait wait;
    std::coroutine_handle<> parent;  ///< set when this routine is a child being awaited
    bool failed = false;             ///< an exception escaped the body (logged); the routine stops

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception();

    struct WaitAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(WaitSeconds w);
    WaitAwaiter await_transform(WaitRealSeconds w);
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(EndOfFrame);
    WaitAwaiter await_transform(const WaitRequest& w);
    Routine&& await_transform(Routine&& child) { return static_cast<Routine&&>(child); }
};

/// Names a started routine so that it can be stopped. 0 is "no routine".
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
