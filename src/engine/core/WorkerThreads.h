#pragma once
// How many worker threads background work (art painting, baking) may keep busy, from the
// machine's cores: the cores less one for the main thread, at least one, at most `cap`. A
// 2-core phone gets one worker, a large desktop no more than `cap`. Any thread.
#include <algorithm>
#include <thread>

namespace engine {

inline int WorkerThreads(int cap) {
    const unsigned cores = std::thread::hardware_concurrency();   // 0 when unknown
    const int spare = cores > 1 ? int(cores) - 1 : 1;
    return std::clamp(spare, 1, std::max(cap, 1));
}

/// Lowers the calling thread's scheduling priority (by kBackgroundNice steps of nice), so that
/// background work yields its core whenever the main thread has a frame to run, instead of
/// sharing it. Call first thing in a worker thread. Does nothing where a thread cannot be
/// given its own priority.
void LowerThreadPriority();
inline constexpr int kBackgroundNice = 10;

}  // namespace engine
