// How a breaking wheel flies apart, without a scene: either broken set with chance one half,
// the first two pieces thrown to either side, the others pushed only upward.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "gameplay/WheelBreak.h"

namespace gameplay {
namespace {

TEST(WheelBreak, EachSetHalfTheTimeAndOnlyTheFirstTwoPiecesThrownSideways) {
    engine::Random random(99);
    int firstSet = 0;
    const int breaks = 2000;
    for (int n = 0; n < breaks; ++n) {
        // The two sets get different sizes, 5 and 4, so the piece count below also proves that the
        // pieces belong to the drawn set.
        const WheelBreakDraw draw = DrawWheelBreak(random, 5, 4);
        ASSERT_TRUE(draw.set == 1 || draw.set == 2);
        firstSet += draw.set == 1;
        ASSERT_EQ(draw.pieces.size(), draw.set == 1 ? 5u : 4u);
        for (std::size_t i = 0; i < draw.pieces.size(); ++i) {
            const PieceLaunch& p = draw.pieces[i];
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(p.angularVelocity[axis], -90.0f);
                EXPECT_LE(p.angularVelocity[axis], 90.0f);
            }
            EXPECT_GE(p.impulse.y, 150.0f);
            EXPECT_LE(p.impulse.y, 300.0f);
            if (i >= 2) {
                EXPECT_EQ(p.impulse.x, 0.0f);
                EXPECT_EQ(p.impulse.z, 0.0f);
            }
        }
        const PieceLaunch& first = draw.pieces[0];
        // Set 1 gives its first piece equal x and z, both negative. Set 2 sends it to positive x
        // and negative z, so the two need separate bounds. The second piece goes to the positive
        // side in both sets.
        if (draw.set == 1) {
            EXPECT_EQ(first.impulse.x, first.impulse.z);
            EXPECT_LE(first.impulse.x, -80.0f);
            EXPECT_GE(first.impulse.x, -800.0f);
        } else {
            EXPECT_LE(first.impulse.z, -80.0f);
            EXPECT_GE(first.impulse.x, 0.0f);
            EXPECT_LE(first.impulse.x, 880.0f);
        }
        EXPECT_EQ(draw.pieces[1].impulse.x, draw.pieces[1].impulse.z);
        EXPECT_GE(draw.pieces[1].impulse.x, 0.0f);
    }
    // For a fair draw, the share over 2000 breaks has a standard deviation of about 0.011, so 0.05
    // leaves more than four of them. The fixed seed keeps the result the same on each run.
    EXPECT_NEAR(double(firstSet) / breaks, 0.5, 0.05);

    engine::Random a(5), b(5);
    const WheelBreakDraw x = DrawWheelBreak(a, 3, 3), y = DrawWheelBreak(b, 3, 3);
    ASSERT_EQ(x.set, y.set);
    EXPECT_EQ(x.pieces[2].impulse, y.pieces[2].impulse) << "a seed gives the same break";
}

}  // namespace
}  // namespace gameplay
