#pragma once
// CallbackSlot: holds at most one callback, the one given by the latest request of its kind.
// A request Stores its callback (an empty one empties the slot); the outcome Takes it out,
// leaving the slot empty, and calls what it took. Taking before calling means that a callback
// which makes a new request of its own kind keeps the new request's callback in the slot.
//
// Store and Take are single atomic exchanges, so a request on the main thread and an outcome
// on an SDK thread never race; whoever takes a callback owns it. No locks.
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace Pivra::Utils {

template <class... Args>
class CallbackSlot {
public:
    using Callback = std::function<void(Args...)>;

    CallbackSlot() = default;
    ~CallbackSlot() { delete box_.exchange(nullptr, std::memory_order_acq_rel); }
    CallbackSlot(const CallbackSlot&) = delete;
    CallbackSlot& operator=(const CallbackSlot&) = delete;

    /// Replaces what the slot holds with `callback` (an empty callback empties it). Any thread.
    void Store(Callback callback) {
        Box* fresh = callback ? new Box{std::move(callback)} : nullptr;
        delete box_.exchange(fresh, std::memory_order_acq_rel);
    }
    /// Empties the slot and returns what it held (empty when nothing). Any thread.
    Callback Take() {
        std::unique_ptr<Box> taken(box_.exchange(nullptr, std::memory_order_acq_rel));
        return taken ? std::move(taken->fn) : Callback();
    }
    /// Empties the slot, then calls what it held. True when a callback was called. Any thread.
    template <class... CallArgs>
    bool TakeAndCall(CallArgs&&... args) {
        Callback fn = Take();
        if (!fn) return false;
        fn(std::forward<CallArgs>(args)...);
        return true;
    }
    /// True while a callback is stored (a snapshot; another thread may change it at once).
    bool IsSet() const { return box_.load(std::memory_order_acquire) != nullptr; }

private:
    struct Box {
        Callback fn;
    };
    std::atomic<Box*> box_{nullptr};
};

/// SharedCallback: a slot whose callback stays after it is called (the latest request's
/// callback, replaced by the next request, never emptied by an outcome). Store on any thread;
/// Get hands out a reference that stays valid while the caller uses it, even if a request
/// replaces the slot meanwhile.
template <class... Args>
class SharedCallback {
public:
    using Callback = std::function<void(Args...)>;

    void Store(Callback callback) {
        slot_.store(callback ? std::make_shared<const Callback>(std::move(callback)) : nullptr,
                    std::memory_order_release);
    }
    std::shared_ptr<const Callback> Get() const { return slot_.load(std::memory_order_acquire); }
    /// Calls the stored callback, if any. True when one was called. Any thread.
    template <class... CallArgs>
    bool Call(CallArgs&&... args) const {
        std::shared_ptr<const Callback> fn = Get();
        if (!fn) return false;
        (*fn)(std::forward<CallArgs>(args)...);
        return true;
    }

private:
    std::atomic<std::shared_ptr<const Callback>> slot_;
};

}  // namespace Pivra::Utils
