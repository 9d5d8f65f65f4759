// A clashing knife is thrown off spinning and back toward the player; a knife falling out of a
// broken wheel tumbles about its own axes and is pushed sideways only.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "gameplay/KnifeFlight.h"

namespace gameplay {
namespace {

TEST(KnifeFlight, ClashAndFallStayInTheirRanges) {
    engine::Random random(3);
    for (int i = 0; i < 1000; ++i) {
        const KnifeLaunch clash = DrawClash(random);
        EXPECT_GE(clash.angularVelocity.x, 0.0f);
        EXPECT_LE(clash.angularVelocity.x, 180.0f);
        EXPECT_GE(clash.angularVelocity.y, 180.0f);
        EXPECT_EQ(clash.angularVelocity.y, clash.angularVelocity.z) << "one draw serves both axes";
        EXPECT_FLOAT_EQ(clash.impulse.z, -20.0f);
        EXPECT_GE(clash.impulse.x, -20.0f);
        EXPECT_LE(clash.impulse.x, 22.0f);
        EXPECT_LE(std::abs(clash.impulse.y), 20.0f);

        const KnifeLaunch fall = DrawFall(random);
        EXPECT_EQ(fall.angularVelocity.x, fall.angularVelocity.z);
        EXPECT_EQ(fall.angularVelocity.y, 0.0f);
        EXPECT_LE(std::abs(fall.angularVelocity.x), 45.0f);
        EXPECT_EQ(fall.impulse.y, 0.0f);
        EXPECT_GE(fall.impulse.x, -5.0f);
        EXPECT_LE(fall.impulse.z, 5.5f);
    }
}

}  // namespace
}  // namespace gameplay
