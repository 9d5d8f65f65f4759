/*
 * Runs queued outcomes one at a time on a worker thread, with the queue and both flags guarded by
 * one mutex. Deliver appends and wakes the worker; Run takes the oldest outcome, waits out the
 * delay, calls it unlocked and reports idle once nothing is left. The destructor sets the stop
 * flag, which ends either wait, and joins.
 */
#include "sdk/desktop/Sandbox.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/core/Log.h"

namespace Pivra::Desktop {

// worker_ is the last member, so the mutex, queue and flags exist before Run starts.
Sandbox::Sandbox(SandboxConfig config, std::shared_ptr<SandboxPresenter> presenter)
    : config_(std::move(config)), presenter_(std::move(presenter)), worker_([this] { Run(); }) {}

Sandbox::~Sandbox() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void Sandbox::Deliver(std::function<void()> outcome) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(outcome));
    }
    wake_.notify_one();
}

void Sandbox::WaitIdle() {
    std::unique_lock lock(mutex_);
    // An outcome must not call this: busy_ stays true until it returns, so the wait would not end.
    idle_.wait(lock, [this] { return stop_ || (queue_.empty() && !busy_); });
}

void Sandbox::Run() {
    const auto delay = std::chrono::duration<double>(config_.delaySeconds);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        std::function<void()> next = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // The delay starts when an outcome is taken, so three queued together at 0.5 s run at
        // about 0.5, 1.0 and 1.5 s.
        if (delay.count() > 0 && wake_.wait_for(lock, delay, [this] { return stop_; })) break;
        lock.unlock();
        try {
            next();
        } catch (const std::exception& e) {
            // A subscriber's failure must not end the worker (nor the game).
            engine::Log::Error(fmt::format("sandbox: an outcome handler failed: {}", e.what()));
        }
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

}  // namespace Pivra::Desktop
