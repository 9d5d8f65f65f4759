// Euler conventions, the random source and the state hash.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/StateHash.h"

namespace {

using engine::Quat;
using engine::Vec3;

// A quaternion and its negation are the same rotation, so the sign of the dot product is dropped.
// For unit quaternions the dot is the cosine of half the angle between them, so this limit lets
// through about half a degree.
bool SameRotation(const Quat& a, const Quat& b) { return std::fabs(glm::dot(a, b)) > 1 - 1e-5f; }

TEST(Math, EulerAppliesZThenXThenY) {
    const Quat q = engine::EulerDegrees({30, 40, 50});
    // A product acts on a vector from right to left: 50 degrees about z, then 30 about x, then 40
    // about y.
    const Quat expected = glm::angleAxis(glm::radians(40.0f), Vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(30.0f), Vec3(1, 0, 0)) *
                          glm::angleAxis(glm::radians(50.0f), Vec3(0, 0, 1));
    EXPECT_TRUE(SameRotation(q, expected));
    // z first: +x turns to +y, then y = 90° about y leaves +y alone.
    const Vec3 v = engine::EulerDegrees({0, 90, 90}) * Vec3(1, 0, 0);
    EXPECT_NEAR(v.y, 1, 1e-5f);
}

TEST(Math, EulerRoundTrip) {
    // With x at 90 or 270 the y and z turns share one axis, so many triples give the same
    // rotation. The loop therefore compares rotations, not the angles themselves.
    const Vec3 cases[] = {{0, 0, 0},     {10, 20, 30},   {350, 5, 270}, {45, 180, 90},
                          {89, 12, 300}, {270, 30, 60},  {0, 359, 1},   {90, 40, 0}};
    for (const Vec3& e : cases) {
        const Quat q = engine::EulerDegrees(e);
        const Vec3 back = engine::ToEulerDegrees(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_TRUE(SameRotation(engine::EulerDegrees(back), q)) << e.x << " " << e.y << " " << e.z;
    }
    const Vec3 plain = engine::ToEulerDegrees(engine::EulerDegrees({10, 20, 30}));
    EXPECT_NEAR(plain.x, 10, 1e-3f);
    EXPECT_NEAR(plain.y, 20, 1e-3f);
    EXPECT_NEAR(plain.z, 30, 1e-3f);
    EXPECT_NEAR(engine::ToEulerDegrees(engine::EulerDegrees({-30, 0, 0})).x, 330, 1e-3f);
}

TEST(Random, ClosedRangesReachBothEndsAndSeedsRepeat) {
    engine::Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u) << "an integer from 3 to 7 includes 3 and 7";
    // With the bounds swapped, the call must still return, and only the lower limit is checked.
    EXPECT_EQ(r.Range(7, 3) >= 3, true);
    EXPECT_EQ(r.Range(5, 5), 5);
    // The closed range holds 2^32 values, a count that does not fit in 32 bits, so this call
    // exercises the overflow case.
    const int big = r.Range(INT32_MIN, INT32_MAX);
    (void)big;

    for (int i = 0; i < 10000; ++i) {
        const float f = r.Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
        const float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);

    engine::Random a(7), b(7), c(8);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(), b.Next());
    EXPECT_EQ(a.StateHash(), b.StateHash());
    EXPECT_NE(a.Next(), c.Next());
}

TEST(StateHash, OrderAndBoundariesMatter) {
    using engine::StateHash;
    EXPECT_EQ(StateHash().Add("ab").Add(1).value(), StateHash().Add("ab").Add(1).value());
    // Both sides feed the same letters, a, b and c. They differ only in where one string ends, so
    // the hash has to take in the boundary too.
    EXPECT_NE(StateHash().Add("ab").Add("c").value(), StateHash().Add("a").Add("bc").value());
    EXPECT_NE(StateHash().Add(1).Add(2).value(), StateHash().Add(2).Add(1).value());
    // The two zeros compare equal but have different bits, so hashing the raw bits would tell them
    // apart.
    EXPECT_EQ(StateHash().Add(0.0f).value(), StateHash().Add(-0.0f).value());
    // The other extreme: the smallest possible step up from 1 must change the hash.
    EXPECT_NE(StateHash().Add(1.0f).value(), StateHash().Add(std::nextafter(1.0f, 2.0f)).value());
}

}  // namespace
