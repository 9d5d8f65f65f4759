// Invariants of the procedural meshes: wheel pieces tile the disc, surfaces face outwards,
// solids are closed.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/render/MeshBuilder.h"

namespace {

using namespace engine;
constexpr float kPi = 3.14159265358979f;

// Signed volume by the divergence theorem: positive when every face is wound outwards.
float SignedVolume(const Mesh& m, const Vec3& offset = Vec3(0)) {
    double v = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position + offset, b = m.vertices[m.indices[i + 1]].position + offset,
                   c = m.vertices[m.indices[i + 2]].position + offset;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return float(v);
}

// Every triangle's winding agrees with its vertices' normals.
int MisWoundTriangles(const Mesh& m) {
    int bad = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) < 1e-9f) continue;
        if (glm::dot(n, a.normal + b.normal + c.normal) <= 0) ++bad;
    }
    return bad;
}

// Whether (x, z) is under one of the piece's upward-facing top triangles.
bool TopCovers(const MeshPiece& piece, float x, float z) {
    const Mesh& m = *piece.mesh;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        if (a.normal.y < 0.99f) continue;
        Vec2 p[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 q = m.vertices[m.indices[i + k]].position + piece.centroid;
            p[k] = {q.x, q.z};
        }
        const auto cross = [](Vec2 o, Vec2 u, Vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
        const Vec2 s(x, z);
        const float d1 = cross(p[0], p[1], s), d2 = cross(p[1], p[2], s), d3 = cross(p[2], p[0], s);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

struct PieceCase { int count; bool broken; std::uint32_t seed; };

TEST(MeshBuilder, WheelPiecesTileTheDiscAndFaceOutwards) {
    const PieceCase cases[] = {{1, false, 1}, {4, false, 1}, {8, false, 1}, {3, true, 5}, {5, true, 9}, {7, true, 21}};
    WheelShape shape;
    shape.radius = 2;
    shape.thickness = 0.5f;
    shape.bevel = 0.08f;
    for (const PieceCase& pc : cases) {
        SCOPED_TRACE(testing::Message() << pc.count << " pieces, broken " << pc.broken);
        const auto pieces = MeshBuilder::WheelPieces(shape, pc.count, pc.broken, pc.seed);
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
        EXPECT_NEAR(span, 360.0f, 1e-2f);
        const float flat = kPi * shape.radius * shape.radius * shape.thickness;
        EXPECT_NEAR(volume, flat, flat * 0.03f);
        // Sample points of the face: each lies in exactly one piece.
        Random rng(pc.seed);
        const float inner = shape.radius - shape.bevel;
        for (int i = 0; i < 300; ++i) {
            const float a = rng.Range(0.0f, 2 * kPi), r = inner * 0.98f * std::sqrt(rng.Value());
            const float x = std::cos(a) * r, z = std::sin(a) * r;
            int covering = 0;
            for (const MeshPiece& p : pieces) covering += TopCovers(p, x, z) ? 1 : 0;
            // A point exactly on a cut touches two pieces; random points never do in practice.
            EXPECT_EQ(covering, 1) << "at " << x << "," << z;
        }
    }
}

TEST(MeshBuilder, IntactPiecesMatchTheDiscAndBrokenOnesDiffer) {
    WheelShape shape;
    const auto intact = MeshBuilder::WheelPieces(shape, 6, false);
    const auto brokenA = MeshBuilder::WheelPieces(shape, 6, true, 1);
    const auto brokenB = MeshBuilder::WheelPieces(shape, 6, true, 2);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(intact[i].endDegrees - intact[i].startDegrees, 60.0f, 1e-3f);
    EXPECT_NE(brokenA[0].startDegrees, brokenB[0].startDegrees) << "the seed shapes the break";
    EXPECT_NEAR(SignedVolume(*MeshBuilder::Disc(shape)),
                SignedVolume(*intact[0].mesh) * 6, SignedVolume(*MeshBuilder::Disc(shape)) * 0.01f);
}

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
        EXPECT_LT(v, c.volume * 1.0001f) << "a bevel only takes material away";
    }
    EXPECT_TRUE(MeshBuilder::Extrude({{0, 0}, {1, 0}}, 1).get()->indices.empty());
    // Clockwise outlines work too.
    const auto cw = MeshBuilder::Extrude({{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}, 0.5f, 0);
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
    closed.Append(*half.shell);
    closed.Append(*half.cap);
    EXPECT_NEAR(SignedVolume(closed), 2.0f / 3 * kPi, 0.03f);
}

TEST(MeshBuilder, TriangulateConcave) {
    const std::vector<Vec2> star = {{0, 3}, {0.7f, 1}, {3, 1}, {1.2f, -0.3f}, {2, -3}, {0, -1.2f},
                                    {-2, -3}, {-1.2f, -0.3f}, {-3, 1}, {-0.7f, 1}};
    const auto tris = MeshBuilder::Triangulate(star);
    ASSERT_EQ(tris.size(), (star.size() - 2) * 3);
    float area = 0;
    for (std::size_t i = 0; i < tris.size(); i += 3)
        area += MeshBuilder::SignedArea({star[tris[i]], star[tris[i + 1]], star[tris[i + 2]]});
    EXPECT_NEAR(std::abs(area), std::abs(MeshBuilder::SignedArea(star)), 1e-4f);
}

}  // namespace
