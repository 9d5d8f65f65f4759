/*
 * Builds a bevelled disc, or the wedges it is cut into, as one mesh per piece. Cut angles and cut
 * polylines are worked out first for the whole wheel; the piece loop then reads them, so two
 * neighbours take the same points for the cut they share. A piece's outline gives its centroid,
 * its two flat faces and the arc that the rim bands follow, and its two cuts give the side walls.
 * The whole disc is the one-piece case, with no cuts.
 */
#include "scene/art/WheelMesh.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/MeshBuilder.h"
#include "scene/art/ArtMath.h"   // kPi

namespace scene::art {

using engine::Vec2;
using engine::Vec3;
using engine::MeshBuilder::AddQuad;
using engine::MeshBuilder::AddTri;
using engine::MeshBuilder::AddVertex;
namespace MeshBuilder = engine::MeshBuilder;

std::vector<MeshPiece> WheelPieces(const WheelShape& shape, int pieceCount, bool broken, std::uint32_t seed) {
    assert(pieceCount >= 1 && "a wheel has at least one piece");
    pieceCount = std::max(pieceCount, 1);
    const float r = shape.radius;
    // The bevel takes at most half the radius and half the thickness, so the wall's top edge
    // cannot drop below its bottom one. The defaults give inner = 1.54, ht = 0.225 and a wall from
    // 0.165 down to -0.165.
    const float b = std::clamp(shape.bevel, 0.0f, std::min(r * 0.5f, shape.thickness * 0.5f));
    const float inner = r - b;   // where the flat face ends and the rim bevel starts
    const float ht = shape.thickness * 0.5f;
    // Draws happen in a fixed order (base, cut angles, jag points), so adding or moving one
    // changes the shape a seed gives. An intact wheel draws nothing and ignores the seed.
    engine::Random rng(seed);
    const float slice = 2 * kPi / pieceCount;

    // Cut angles (radians, increasing) and the polyline of each cut from the centre to `inner`.
    std::vector<float> cutAngle(pieceCount);
    const float base = broken ? rng.Range(0.0f, slice) : 0.0f;
    for (int c = 0; c < pieceCount; ++c)
        cutAngle[c] = base + c * slice + (broken && pieceCount > 1 ? rng.Range(-0.25f, 0.25f) * slice : 0.0f);
    // Two jittered cuts can close to half a slice (1 - 0.25 - 0.25). Jag points swing at most 0.3
    // of that, 0.15 slice, to either side, so at least 0.2 slice remains and neighbouring cuts do
    // not cross.
    const float minSpan = broken ? slice * 0.5f : slice;
    const int jag = broken ? 5 : 1;
    std::vector<std::vector<Vec2>> cuts(pieceCount);
    for (int c = 0; c < pieceCount; ++c) {
        auto& line = cuts[c];
        line.push_back({0, 0});
        for (int k = 1; k < jag; ++k) {
            // Radial jitter stays under half a step, so radii rise along the cut: points 1 and 2
            // of 5 lie at most at 0.25 and at least at 0.35 of `inner`.
            const float rad = inner * (float(k) + rng.Range(-0.25f, 0.25f)) / jag;
            const float ang = cutAngle[c] + rng.Range(-0.3f, 0.3f) * minSpan;
            line.push_back({std::cos(ang) * rad, std::sin(ang) * rad});
        }
        line.push_back({std::cos(cutAngle[c]) * inner, std::sin(cutAngle[c]) * inner});
    }

    const auto uvOf = [r](const Vec2& p) { return Vec2(p.x / (2 * r) + 0.5f, p.y / (2 * r) + 0.5f); };
    std::vector<MeshPiece> pieces;
    for (int i = 0; i < pieceCount; ++i) {
        const float a0 = pieceCount == 1 ? 0.0f : cutAngle[i];
        // The last piece closes on the first cut a full turn later, which keeps a1 above a0.
        const float a1 = pieceCount == 1 ? 2 * kPi : (i + 1 < pieceCount ? cutAngle[i + 1] : cutAngle[0] + 2 * kPi);
        // The face outline in (x, z): out along cut i, round the rim, back in along cut i+1.
        std::vector<Vec2> poly;
        const int arcSegs = std::max(2, int(std::ceil(shape.rimSegments * (a1 - a0) / (2 * kPi))));
        // The cut's last point is left off because the arc begins with it; the way back leaves out
        // the rim point and the centre for the same reason.
        if (pieceCount > 1) poly.insert(poly.end(), cuts[i].begin(), cuts[i].end() - 1);
        std::vector<Vec2> arc;
        for (int s = 0; s <= arcSegs; ++s) {
            // A full circle ends where it began, so the repeated point is dropped and the rim loop
            // below wraps round instead.
            if (pieceCount == 1 && s == arcSegs) break;
            const float a = a0 + (a1 - a0) * s / arcSegs;
            arc.push_back({std::cos(a) * inner, std::sin(a) * inner});
        }
        poly.insert(poly.end(), arc.begin(), arc.end());
        if (pieceCount > 1)
            for (int k = int(cuts[(i + 1) % pieceCount].size()) - 2; k >= 1; --k) poly.push_back(cuts[(i + 1) % pieceCount][k]);

        // Area-weighted centroid of the outline; the piece's vertices are relative to it.
        float area = 0;
        Vec2 cen(0);
        for (std::size_t k = 0; k < poly.size(); ++k) {
            const Vec2 &p = poly[k], &q = poly[(k + 1) % poly.size()];
            const float w = p.x * q.y - q.x * p.y;
            area += w;
            cen += (p + q) * w;
        }
        // `area` holds twice the signed area, hence 3 and not 6 in the divisor. A near-zero
        // outline keeps the origin.
        cen = std::abs(area) > 1e-12f ? cen / (3 * area) : Vec2(0);
        const Vec3 c3(cen.x, 0, cen.y);

        auto m = std::make_shared<engine::Mesh>();
        const auto tris = MeshBuilder::Triangulate(poly);
        for (float s : {1.0f, -1.0f}) {
            const Vec3 n(0, s, 0);
            const auto first = static_cast<std::uint32_t>(m->vertices.size());
            for (const Vec2& p : poly) AddVertex(*m, Vec3(p.x, ht * s, p.y) - c3, n, uvOf(p));
            for (std::size_t t = 0; t < tris.size(); t += 3)
                AddTri(*m, first + tris[t], first + tris[t + 1], first + tris[t + 2], n);
        }
        // Rim: top bevel, wall, bottom bevel, following the arc with smooth normals.
        for (std::size_t s = 0; s + 1 < arc.size() + (pieceCount == 1 ? 1 : 0); ++s) {
            const Vec2 p = arc[s], q = arc[(s + 1) % arc.size()];
            const Vec2 dp = glm::normalize(p), dq = glm::normalize(q);
            const auto ring = [&](const Vec2& d, float rad, float y) { return Vec3(d.x * rad, y, d.y * rad) - c3; };
            const float yTop = ht - b, yBot = -ht + b;
            const Vec3 np(dp.x, 0, dp.y), nq(dq.x, 0, dq.y);
            const Vec3 outward = (np + nq) * 0.5f;
            // One strip of the rim between two heights and radii. Normals come from the end
            // directions, not the flat facet, so adjoining segments agree at their shared edge.
            // The 0.995 gives the wall, whose two radii are equal, a thin strip of texture instead
            // of a single line.
            const auto band = [&](float y0, float rad0, float y1, float rad1, float ny) {
                const Vec3 n0 = glm::normalize(np + Vec3(0, ny, 0)), n1 = glm::normalize(nq + Vec3(0, ny, 0));
                const auto v0 = AddVertex(*m, ring(dp, rad0, y0), n0, uvOf(dp * rad0));
                const auto v1 = AddVertex(*m, ring(dq, rad0, y0), n1, uvOf(dq * rad0));
                const auto v2 = AddVertex(*m, ring(dq, rad1, y1), n1, uvOf(dq * rad1 * 0.995f));
                const auto v3 = AddVertex(*m, ring(dp, rad1, y1), n0, uvOf(dp * rad1 * 0.995f));
                AddTri(*m, v0, v1, v2, outward);
                AddTri(*m, v0, v2, v3, outward);
            };
            if (b > 0) band(ht, inner, yTop, r, 1.0f);
            band(yTop, r, yBot, r, 0.0f);
            if (b > 0) band(yBot, r, -ht, inner, -1.0f);
        }
        // Cut faces: a wall along each cut polyline plus the bevel profile where it meets the rim.
        if (pieceCount > 1) {
            for (int side = 0; side < 2; ++side) {
                const auto& line = cuts[side == 0 ? i : (i + 1) % pieceCount];
                const float ang = side == 0 ? a0 : a1;
                const Vec2 dir(std::cos(ang), std::sin(ang));
                // The neighbouring piece lies on the far side of the cut: outward points away from it.
                const Vec2 tangent(-dir.y, dir.x);
                // Angles grow towards `tangent` and the piece lies between a0 and a1, so its first
                // cut looks backwards and its second forwards.
                const Vec2 away = side == 0 ? -tangent : tangent;
                for (std::size_t k = 0; k + 1 < line.size(); ++k) {
                    const Vec2 p = line[k], q = line[k + 1];
                    Vec2 e = q - p;
                    Vec2 n2(-e.y, e.x);
                    n2 = glm::normalize(n2);
                    if (glm::dot(n2, away) < 0) n2 = -n2;
                    const Vec3 n(n2.x, 0, n2.y);
                    AddQuad(*m, Vec3(p.x, ht, p.y) - c3, Vec3(q.x, ht, q.y) - c3, Vec3(q.x, -ht, q.y) - c3,
                            Vec3(p.x, -ht, p.y) - c3, n, uvOf(p), uvOf(q), uvOf(q * 0.98f), uvOf(p * 0.98f));
                }
                const Vec3 n(away.x, 0, away.y);
                const auto at = [&](float rad, float y) { return Vec3(dir.x * rad, y, dir.y * rad) - c3; };
                // The polyline ends at `inner`, so this four-sided patch closes the strip from
                // there out to r.
                const auto i0 = AddVertex(*m, at(inner, ht), n, uvOf(dir * inner));
                const auto i1 = AddVertex(*m, at(r, ht - b), n, uvOf(dir * r * 0.995f));
                const auto i2 = AddVertex(*m, at(r, -ht + b), n, uvOf(dir * r * 0.995f));
                const auto i3 = AddVertex(*m, at(inner, -ht), n, uvOf(dir * inner));
                AddTri(*m, i0, i1, i2, n);
                AddTri(*m, i0, i2, i3, n);
            }
        }
        MeshPiece piece;
        piece.mesh = m;
        piece.centroid = c3;
        // Angles are not wrapped: the last of four intact pieces runs from 270 to 360, and broken
        // ones can pass 360 or begin a little below 0.
        piece.startDegrees = engine::Deg(a0);
        piece.endDegrees = engine::Deg(a1);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

engine::MeshPtr WheelDisc(const WheelShape& shape) {
    auto pieces = WheelPieces(shape, 1, false);
    return pieces.front().mesh;
}

}  // namespace scene::art
