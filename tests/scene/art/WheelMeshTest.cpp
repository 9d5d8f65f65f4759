// The wheel's meshes: pieces tile the disc, face outwards, and match the whole disc.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/render/MeshChecks.h"
#include "scene/art/WheelMesh.h"

namespace {

using namespace engine;
using namespace scene::art;
using meshcheck::MisWoundTriangles;
using meshcheck::SignedVolume;
constexpr float kPi = 3.14159265358979f;

// Whether (x, z) is under one of the piece's upward-facing top triangles.
bool TopCovers(const MeshPiece& piece, float x, float z) {
    // Vertices are stored relative to the piece's centroid, so it is added back to compare in
    // wheel coordinates. A triangle counts as top when the normal of its first vertex is within
    // about 8 degrees of straight up (cosine 0.99), which leaves out the sides and the underside.
    const Mesh& m = *piece.mesh;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        if (a.normal.y < 0.99f) continue;
        Vec2 p[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 q = m.vertices[m.indices[i + k]].position + piece.centroid;
            p[k] = {q.x, q.z};
        }
        // Twice the signed area of the triangle o, u, v. The point is inside when all three edges
        // give the same sign; both signs are accepted, so winding does not matter, and zero
        // counts, so a point on an edge is covered.
        const auto cross = [](Vec2 o, Vec2 u, Vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
        const Vec2 s(x, z);
        const float d1 = cross(p[0], p[1], s), d2 = cross(p[1], p[2], s), d3 = cross(p[2], p[0], s);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

// The seed goes to the piece maker and also starts the sample points, so a failing case repeats
// exactly.
struct PieceCase { int count; bool broken; std::uint32_t seed; };

TEST(WheelMesh, WheelPiecesTileTheDiscAndFaceOutwards) {
    const PieceCase cases[] = {{1, false, 1}, {4, false, 1}, {8, false, 1}, {3, true, 5}, {5, true, 9}, {7, true, 21}};
    WheelShape shape;
    shape.radius = 2;
    shape.thickness = 0.5f;
    shape.bevel = 0.08f;
    for (const PieceCase& pc : cases) {
        SCOPED_TRACE(testing::Message() << pc.count << " pieces, broken " << pc.broken);
        const auto pieces = WheelPieces(shape, pc.count, pc.broken, pc.seed);
        ASSERT_EQ(static_cast<int>(pieces.size()), pc.count);
        float volume = 0, span = 0;
        for (const MeshPiece& p : pieces) {
            EXPECT_EQ(MisWoundTriangles(*p.mesh), 0);
            const float v = SignedVolume(*p.mesh);
            EXPECT_GT(v, 0) << "closed and wound outwards";
            volume += v;
            span += p.endDegrees - p.startDegrees;
            // Centred on the centroid: the mesh's own middle is near its origin.
            const Vec3 mid = (p.mesh->boundsMin() + p.mesh->boundsMax()) * 0.5f;
            EXPECT_LT(std::abs(mid.y), 1e-4f);
            EXPECT_LT(glm::length(mid), shape.radius * 0.6f);
        }
        // Together with the single cover below this rules out a gap or an overlap: the angles must
        // add up to the full turn.
        EXPECT_NEAR(span, 360.0f, 1e-2f);
        // A plain cylinder: pi * 2 * 2 * 0.5 is about 6.28, so the sum may be off by about 0.19.
        // That leaves room for what the bevel and the straight rim segments take away.
        const float flat = kPi * shape.radius * shape.radius * shape.thickness;
        EXPECT_NEAR(volume, flat, flat * 0.03f);
        // Sample points of the face: each lies in exactly one piece.
        Random rng(pc.seed);
        const float inner = shape.radius - shape.bevel;
        for (int i = 0; i < 300; ++i) {
            // The square root spreads the points evenly over the area; a plain random radius would
            // crowd them at the centre. The factor 0.98 keeps them off the bevel, within 1.92 *
            // 0.98 = 1.88 of the middle, where the top is flat.
            const float a = rng.Range(0.0f, 2 * kPi), r = inner * 0.98f * std::sqrt(rng.Value());
            const float x = std::cos(a) * r, z = std::sin(a) * r;
            int covering = 0;
            for (const MeshPiece& p : pieces) covering += TopCovers(p, x, z) ? 1 : 0;
            // A point exactly on a cut touches two pieces; random points never do in practice.
            EXPECT_EQ(covering, 1) << "at " << x << "," << z;
        }
    }
}

TEST(WheelMesh, IntactPiecesMatchTheDiscAndBrokenOnesDiffer) {
    WheelShape shape;
    const auto intact = WheelPieces(shape, 6, false);
    const auto brokenA = WheelPieces(shape, 6, true, 1);
    const auto brokenB = WheelPieces(shape, 6, true, 2);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(intact[i].endDegrees - intact[i].startDegrees, 60.0f, 1e-3f);
    EXPECT_NE(brokenA[0].startDegrees, brokenB[0].startDegrees) << "the seed shapes the break";
    // Intact pieces are equal, so six times the first must give the whole disc to within one
    // percent.
    EXPECT_NEAR(SignedVolume(*WheelDisc(shape)),
                SignedVolume(*intact[0].mesh) * 6, SignedVolume(*WheelDisc(shape)) * 0.01f);
}

}  // namespace
