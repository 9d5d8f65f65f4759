// How many workers background work may use, and their priority below the main thread's.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/WorkerThreads.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

TEST(WorkerThreads, LeavesTheMainThreadACoreWithinTheCap) {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, so one worker is the minimum.
    // With 4 cores, spare is 3 and the caps 0, 1, 2 and 1000 give 1, 1, 2 and 3.
    const int spare = cores > 1 ? int(cores) - 1 : 1;
    struct Case { int cap, expected; };
    const Case cases[] = {{0, 1}, {1, 1}, {2, std::min(2, spare)}, {1000, spare}};
    for (const Case& c : cases) EXPECT_EQ(engine::WorkerThreads(c.cap), c.expected) << "cap " << c.cap;
}

#if defined(__linux__)
int OwnNice() {
    // Linux keeps a nice value for each thread, so passing the thread's id reads this thread
    // alone.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

TEST(WorkerThreads, LowerThreadPriorityTouchesOnlyTheCallingThread) {
    const int mainBefore = OwnNice();
    int workerBefore = 0, workerAfter = 0;
    std::thread worker([&] {
        workerBefore = OwnNice();
        engine::LowerThreadPriority();
        workerAfter = OwnNice();
    });
    worker.join();
    // 19 is the highest nice value, so the sum is capped there.
    EXPECT_EQ(workerAfter, std::min(workerBefore + engine::kBackgroundNice, 19));
    EXPECT_EQ(OwnNice(), mainBefore) << "the main thread keeps its priority";
}
#endif

}  // namespace
