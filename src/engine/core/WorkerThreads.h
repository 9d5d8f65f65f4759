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

/// How many threads a software rasteriser (Mesa's llvmpipe) should draw with: half the cores,
/// at least one, at most kMaxRasterThreads. A phone-sized frame needs few, and the driver
/// wakes every one of them at each flush, where each woken thread may take the main thread's
/// core for a time slice: with one per core, a frame's own work waited up to tens of ms there
/// while other programs kept the machine busy.
inline constexpr int kMaxRasterThreads = 6;
inline int RasterThreads() {
    const unsigned cores = std::thread::hardware_concurrency();   // 0 when unknown
    return std::clamp(int(cores / 2), 1, kMaxRasterThreads);
}

/// Lowers the calling thread's scheduling priority (by kBackgroundNice steps of nice), so that
/// background work yields its core whenever the main thread has a frame to run, instead of
/// sharing it. Call first thing in a worker thread. Does nothing where a thread cannot be
/// given its own priority.
void LowerThreadPriority();
inline constexpr int kBackgroundNice = 10;

}  // namespace engine
