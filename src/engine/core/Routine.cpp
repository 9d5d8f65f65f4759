/*
 * Implements the suspending side of routines: each co_await replaces the wait record in the
 * routine's promise, and the scheduler reads it to decide when to resume. Starting from a fresh
 * record drops the previous wait's deadline, request and child.
 */
#include "engine/core/Routine.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Negative, infinite and NaN times all become 0; NaN fails the first comparison.
double NonNegative(float seconds) { return (seconds > 0 && std::isfinite(seconds)) ? double(seconds) : 0.0; }

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// The child is not resumed here, only recorded for the scheduler. The awaited Routine object still
// owns the child's frame, so it must outlive the wait.
void Routine::await_suspend(std::coroutine_handle<> parent) {
    // Only routines await routines (await_transform), so the parent's promise is ours.
    handle_.promise().parent = parent;
    RoutineWait& wait = Handle::from_address(parent.address()).promise().wait;
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::Child;
    wait.child = handle_;
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        // Rethrows the exception in flight to reach its message. It goes no further than this
        // function, and the coroutine then moves on to its final suspension.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an exception");
    }
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::GameTime;
    wait.seconds = NonNegative(w.seconds);
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::RealTime;
    wait.seconds = NonNegative(w.seconds);
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::NextFrame;
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::EndOfFrame;
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(const WaitRequest& w) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::Request;
    wait.request = w.request;
    return {};
}

}  // namespace engine
