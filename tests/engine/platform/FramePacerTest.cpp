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

TEST(FrameTimes, KeepsTheSlowestFramesWithWhatTheRendererReported) {
    engine::FrameTimes times;
    EXPECT_EQ(times.SlowestSummary(), "none");
    // Frame n takes (n * 7) % 23 ms: 0 to 22 ms in a scrambled order, so the slowest eight
    // (22 down to 15 ms) arrive between faster ones.
    for (int n = 1; n <= 23; ++n) {
        engine::SlowFrame f;
        f.ms = double((n * 7) % 23);
        f.frame = std::uint64_t(n);
        f.startSeconds = 100 + n / 60.0;
        f.glyphsRasterized = n;
        times.Add(f);
    }
    EXPECT_EQ(times.count(), 23u);
    ASSERT_EQ(times.slowCount(), engine::FrameTimes::kSlowest);
    for (int i = 0; i < times.slowCount(); ++i) {
        EXPECT_DOUBLE_EQ(times.slow(i).ms, 22.0 - i) << i;
        EXPECT_EQ((times.slow(i).frame * 7) % 23, 22 - i) << "the frame's own record is kept";
        EXPECT_EQ(times.slow(i).glyphsRasterized, int(times.slow(i).frame));
    }
    // Equal times keep the frame seen first ahead; a frame no slower than the last kept is dropped.
    engine::FrameTimes ties;
    for (std::uint64_t n = 1; n <= 10; ++n) ties.Add(engine::SlowFrame{.ms = 5, .frame = n});
    EXPECT_EQ(ties.slow(0).frame, 1u);
    EXPECT_EQ(ties.slow(engine::FrameTimes::kSlowest - 1).frame, std::uint64_t(engine::FrameTimes::kSlowest));

    engine::FrameTimes one;
    one.Add(engine::SlowFrame{.ms = 63.25, .frame = 1234, .startSeconds = 5.5, .renderMs = 60, .presentMs = 0.5,
                              .meshUploads = 2, .textureUploads = 3, .glyphsRasterized = 40, .drawCalls = 110,
                              .fixedSteps = 1});
    one.Add(engine::SlowFrame{.ms = 1, .frame = 1235});
    EXPECT_EQ(one.SlowestSummary(),
              "#1234 at 5.500000 s: 63.2 ms (render 60.0, present 0.5; uploads 2 mesh 3 tex, glyphs 40, draws 110, steps 1); "
              "#1235 at 0.000000 s: 1.0 ms (render 0.0, present 0.0; uploads 0 mesh 0 tex, glyphs 0, draws 0, steps 0)");
}

}  // namespace
