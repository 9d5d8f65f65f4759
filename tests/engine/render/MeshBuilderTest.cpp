// Invariants of the procedural meshes: surfaces face outwards, solids are closed.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshChecks.h"

namespace {

using namespace engine;
using meshcheck::MisWoundTriangles;
using meshcheck::SignedVolume;
constexpr float kPi = 3.14159265358979f;

// Signed volume checks closedness and direction together: an inward face subtracts from the sum,
// and a missing one generally shifts it. The tolerance is a fraction of the ideal volume. The
// blade outline encloses 0.307, so a depth of 0.1 gives 0.0307.
TEST(MeshBuilder, SolidsAreClosedAndOutward) {
    struct Case { const char* name; MeshPtr mesh; float volume; float tolerance; };
    const std::vector<Vec2> blade = {{0, -1.5f}, {0.15f, -0.6f}, {0.15f, 0}, {-0.13f, 0}, {-0.13f, -0.8f}};
    const Case cases[] = {
        {"box", MeshBuilder::Box({1, 2, 3}), 6, 0.001f},
        {"cylinder", MeshBuilder::Cylinder(1, 2, 64), 2 * kPi, 0.01f},
        {"sphere", MeshBuilder::Sphere(1, 48, 24), 4.0f / 3 * kPi, 0.02f},
        {"blade, square edges", MeshBuilder::Extrude(blade, 0.1f, 0), MeshBuilder::SignedArea(blade) * 0.1f, 0.001f},
        {"blade, bevelled", MeshBuilder::Extrude(blade, 0.1f, 0.03f), MeshBuilder::SignedArea(blade) * 0.1f, 0.35f},
        // A concave outline (an L) must triangulate without flipped or missing triangles.
        {"L shape", MeshBuilder::Extrude({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 0.5f, 0), 2.0f, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MisWoundTriangles(*c.mesh), 0);
        const float v = SignedVolume(*c.mesh);
        EXPECT_NEAR(v, c.volume, c.volume * c.tolerance);
        // The tolerance above works both ways and would let the bevelled blade come out 35% too
        // large, so growth gets its own tight bound.
        EXPECT_LT(v, c.volume * 1.0001f) << "a bevel only takes material away";
    }
    // Two points enclose no area; the result must still be a mesh that can be dereferenced, just
    // without triangles.
    EXPECT_TRUE(MeshBuilder::Extrude({{0, 0}, {1, 0}}, 1).get()->indices.empty());
    // Clockwise outlines work too.
    const auto cw = MeshBuilder::Extrude({{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}, 0.5f, 0);
    // Reversed winding negates the volume, so an outline extruded without regard to its direction
    // would give -2 here.
    EXPECT_NEAR(SignedVolume(*cw), 2.0f, 0.002f);
}

TEST(MeshBuilder, HalfSphereShellAndCap) {
    const auto half = MeshBuilder::HalfSphere(1, 48, 16);
    EXPECT_EQ(MisWoundTriangles(*half.shell), 0);
    EXPECT_EQ(MisWoundTriangles(*half.cap), 0);
    for (const auto& v : half.shell->vertices) EXPECT_GE(v.position.y, -1e-5f);
    for (const auto& v : half.cap->vertices) EXPECT_FLOAT_EQ(v.normal.y, -1.0f);
    // Shell plus cap close the half ball.
    Mesh closed;
    // The appended cap's indices have to refer to its own vertices behind the shell's, or the
    // joined volume is wrong.
    closed.Append(*half.shell);
    closed.Append(*half.cap);
    EXPECT_NEAR(SignedVolume(closed), 2.0f / 3 * kPi, 0.03f);
}

TEST(MeshBuilder, TriangulateConcave) {
    const std::vector<Vec2> star = {{0, 3}, {0.7f, 1}, {3, 1}, {1.2f, -0.3f}, {2, -3}, {0, -1.2f},
                                    {-2, -3}, {-1.2f, -0.3f}, {-3, 1}, {-0.7f, 1}};
    const auto tris = MeshBuilder::Triangulate(star);
    // A simple polygon of n points splits into n - 2 triangles: 10 points give 8 triangles, 24
    // indices.
    ASSERT_EQ(tris.size(), (star.size() - 2) * 3);
    float area = 0;
    for (std::size_t i = 0; i < tris.size(); i += 3)
        area += MeshBuilder::SignedArea({star[tris[i]], star[tris[i + 1]], star[tris[i + 2]]});
    // The triangle areas are summed with their signs, so one flipped triangle makes the total fall
    // short. Taking the absolute value afterwards leaves the overall winding free.
    EXPECT_NEAR(std::abs(area), std::abs(MeshBuilder::SignedArea(star)), 1e-4f);
}

}  // namespace
