#include "engine/core/MainThread.h"

#include <atomic>
#include <cassert>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;   // guarded by mutex
    std::vector<std::function<void()>> running;   // main thread only; keeps its capacity
    std::atomic<std::thread::id> main{};
    bool draining = false;                         // main thread only
};

// Never destroyed: other threads may still post while the program exits.
Queue& TheQueue() {
    static Queue* queue = new Queue;
    return *queue;
}

}  // namespace

namespace MainThread {

void Post(std::function<void()> fn) {
    if (!fn) return;
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.pending.push_back(std::move(fn));
}

void RunPending() {
    Queue& q = TheQueue();
    std::thread::id none{};
    q.main.compare_exchange_strong(none, std::this_thread::get_id());
    assert(IsCurrent() && "MainThread::RunPending called off the main thread");
    if (q.draining) return;   // work that runs the queue again waits for the next frame
    {
        std::lock_guard lock(q.mutex);
        if (q.pending.empty()) return;
        std::swap(q.pending, q.running);
    }
    q.draining = true;
    for (auto& fn : q.running) fn();
    q.running.clear();
    q.draining = false;
}

bool IsCurrent() { return TheQueue().main.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

void MarkCurrent() { TheQueue().main.store(std::this_thread::get_id()); }

void MarkCurrentIfUnset() {
    std::thread::id none{};
    TheQueue().main.compare_exchange_strong(none, std::this_thread::get_id());
}

}  // namespace MainThread

}  // namespace engine
