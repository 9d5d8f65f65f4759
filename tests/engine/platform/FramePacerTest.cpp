// The real-time loop's pace and its frame-time summary.
#include <gtest/gtest.h>

#include "engine/platform/FramePacer.h"
#include "engine/platform/FrameTimes.h"

namespace {

using engine::FramePacer;
using Pace = FramePacer::Pace;

TEST(FramePacer, PaceFollowsInputRequestsAndWhetherThePictureChanges) {
    // Frames an eighth of a second apart: (changed, wants full rate, input) and the pace after.
    struct Step { bool changed, fullRate, input; Pace pace; };
    const Step steps[] = {
        {true, false, true, Pace::Full},     // a tap
        {true, false, false, Pace::Full},    // held for a second after it
        {true, false, false, Pace::Full},
        {true, false, false, Pace::Full},
        {true, false, false, Pace::Full},
        {true, false, false, Pace::Full},
        {true, false, false, Pace::Full},
        {true, false, false, Pace::Full},
        {true, false, false, Pace::Idle},    // a second on: only idle motion
        {false, false, false, Pace::Idle},
        {false, false, false, Pace::Idle},
        {false, false, false, Pace::Still},  // three unchanged frames
        {false, false, false, Pace::Still},
        {true, false, false, Pace::Idle},    // moving by itself again
        {true, true, false, Pace::Full},     // a run in play asks for the full rate
        {false, true, false, Pace::Full},    // ... even while its picture stands still
        {true, false, false, Pace::Idle},
    };
    FramePacer pacer;
    double now = 100;
    for (std::size_t i = 0; i < std::size(steps); ++i, now += 0.125) {
        pacer.FrameDone(now, steps[i].changed, steps[i].fullRate, steps[i].input);
        EXPECT_EQ(pacer.pace(), steps[i].pace) << "frame " << i;
    }
    const engine::FramePacerSettings& s = pacer.settings();
    EXPECT_DOUBLE_EQ(pacer.interval(), 1.0 / s.idleRate);
    EXPECT_LT(s.stillRate, s.idleRate);
    EXPECT_LT(s.idleRate, s.fullRate);
}

TEST(FrameTimes, PercentilesAndMaximumOfABoundedHistogram) {
    engine::FrameTimes times;
    EXPECT_EQ(times.Summary(), "no frames");
    EXPECT_EQ(times.Percentile(0.5), 0);
    for (int i = 0; i < 98; ++i) times.Add(2.0);
    times.Add(12.34);
    times.Add(250);   // past the histogram: counted in its last bucket, the maximum kept exactly
    EXPECT_EQ(times.count(), 100u);
    EXPECT_NEAR(times.Percentile(0.5), 2.1, 1e-9);
    EXPECT_NEAR(times.Percentile(0.99), 12.4, 1e-9);
    EXPECT_DOUBLE_EQ(times.max(), 250);
    EXPECT_DOUBLE_EQ(times.Percentile(1.0), 100);
    EXPECT_EQ(times.Summary(), "median 2.1 ms, p99 12.4 ms, max 250.0 ms");
}

}  // namespace
