#pragma once
// The desktop sandbox: the publisher SDK acted out inside the game. It holds the configuration,
// the presenter that asks the player (may be absent: "ask" then answers as "cancel", with a
// warning), and a worker thread on which every outcome is raised, as the real library reports
// on threads of its own.
//
// Threads: construction, Ask* and the clients' operations on the main thread; Deliver may be
// called from any thread. The worker keeps its queue behind a mutex of its own, standing in for
// the publisher library's internal threads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "sdk/desktop/SandboxConfig.h"
#include "sdk/desktop/SandboxPresenter.h"

namespace Pivra::Desktop {

class Sandbox {
public:
    explicit Sandbox(SandboxConfig config, std::shared_ptr<SandboxPresenter> presenter = nullptr);
    /// Stops the worker; outcomes not yet delivered are dropped.
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const SandboxConfig& config() const { return config_; }
    /// Replaces the presenter (main thread, before or between requests).
    void SetPresenter(std::shared_ptr<SandboxPresenter> presenter) { presenter_ = std::move(presenter); }
    SandboxPresenter* presenter() const { return presenter_.get(); }

    /// Runs `outcome` on the worker thread after the configured delay, in order. Any thread.
    void Deliver(std::function<void()> outcome);
    /// Blocks until everything delivered so far has run. For tests and shutdown.
    void WaitIdle();

private:
    void Run();

    SandboxConfig config_;
    std::shared_ptr<SandboxPresenter> presenter_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace Pivra::Desktop
