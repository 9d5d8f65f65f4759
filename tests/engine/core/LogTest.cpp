// The log's ring of recent lines and captures.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace {

// A capture starts collecting when it is built, so it must exist before the first Debug call for
// the counts below to add up.
TEST(Log, RecentKeepsTheNewestLinesInOrderAndCapturesSeeAll) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::LogCapture capture;
    for (int i = 0; i < 1000; ++i) engine::Log::Debug("line " + std::to_string(i));
    const auto recent = engine::Log::Recent(3);
    EXPECT_EQ(recent, (std::vector<std::string>{"line 997", "line 998", "line 999"}));
    // Of 1000 lines, the newest 512 remain, and asking for more returns just those.
    EXPECT_EQ(engine::Log::Recent(100000).size(), 512u) << "the ring is bounded";
    EXPECT_EQ(engine::Log::Recent(100000).back(), "line 999");

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) engine::Log::Info("from a thread");
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(capture.Count("from a thread"), 400u);
    // 1000 debug lines plus 4 threads times 100 lines; the capture is not cut at 512 as the ring
    // is.
    EXPECT_EQ(capture.Lines().size(), 1400u);
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
}

}  // namespace
