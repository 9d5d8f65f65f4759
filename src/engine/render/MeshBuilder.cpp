#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Random.h"

namespace engine::MeshBuilder {

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a triangle wound so that its face normal agrees with `outward`; keeps every builder free
// of hand-checked winding.
void AddTri(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
    const Vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position,
                              m.vertices[c].position - m.vertices[a].position);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.vertices.push_back({p, n, uv, Color()});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// A quad from four corners (a b c d around), facing `outward`, flat-shaded with normal `n`.
void AddQuad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n,
             const Vec2& ua, const Vec2& ub, const Vec2& uc, const Vec2& ud) {
    const auto i0 = AddVertex(m, a, n, ua), i1 = AddVertex(m, b, n, ub);
    const auto i2 = AddVertex(m, c, n, uc), i3 = AddVertex(m, d, n, ud);
    AddTri(m, i0, i1, i2, n);
    AddTri(m, i0, i2, i3, n);
}

float Cross2(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    const float d1 = Cross2(a, b, p), d2 = Cross2(b, c, p), d3 = Cross2(c, a, p);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

}  // namespace

float SignedArea(const std::vector<Vec2>& poly) {
    float a = 0;
    for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
        const Vec2& p = poly[i];
        const Vec2& q = poly[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

std::vector<std::uint32_t> Triangulate(const std::vector<Vec2>& poly) {
    std::vector<std::uint32_t> out;
    std::vector<std::uint32_t> idx(poly.size());
    for (std::uint32_t i = 0; i < idx.size(); ++i) idx[i] = i;
    if (SignedArea(poly) < 0) std::reverse(idx.begin(), idx.end());
    std::size_t guard = 0;
    while (idx.size() > 3 && guard++ < poly.size() * poly.size() + 8) {
        bool clipped = false;
        const std::size_t n = idx.size();
        for (std::size_t i = 0; i < n; ++i) {
            const auto ip = idx[(i + n - 1) % n], ic = idx[i], in = idx[(i + 1) % n];
            const float cross = Cross2(poly[ip], poly[ic], poly[in]);
            if (cross <= 1e-9f) continue;   // reflex or degenerate: not an ear
            bool inside = false;
            for (std::size_t k = 0; k < n && !inside; ++k) {
                const auto ik = idx[k];
                if (ik == ip || ik == ic || ik == in) continue;
                if (poly[ik] == poly[ip] || poly[ik] == poly[ic] || poly[ik] == poly[in]) continue;
                inside = InTriangle(poly[ik], poly[ip], poly[ic], poly[in]);
            }
            if (inside) continue;
            out.insert(out.end(), {ip, ic, in});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Only collinear or numerically flat corners are left: drop one and carry on.
            idx.erase(idx.begin());
        }
    }
    if (idx.size() == 3 && Cross2(poly[idx[0]], poly[idx[1]], poly[idx[2]]) > 0)
        out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

MeshPtr Box(const Vec3& size) {
    auto m = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float s : {1.0f, -1.0f}) {
            const Vec3 n = axes[a] * s;
            const Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            const Vec3 c = n * h;
            const Vec3 du = u * h, dv = v * h;
            AddQuad(*m, c - du - dv, c + du - dv, c + du + dv, c - du + dv, n, {0, 0}, {1, 0}, {1, 1}, {0, 1});
        }
    }
    return m;
}

MeshPtr Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    const float hy = height * 0.5f;
    for (float s : {1.0f, -1.0f}) {
        const Vec3 n(0, s, 0);
        const auto c = AddVertex(*m, {0, hy * s, 0}, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> ring;
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * kPi * i / segments;
            const Vec2 d(std::cos(a), std::sin(a));
            ring.push_back(AddVertex(*m, {d.x * radius, hy * s, d.y * radius}, n, d * 0.5f + 0.5f));
        }
        for (int i = 0; i < segments; ++i) AddTri(*m, c, ring[i], ring[(i + 1) % segments], n);
    }
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
        const auto v0 = AddVertex(*m, n0 * radius + Vec3(0, hy, 0), n0, {float(i) / segments, 1});
        const auto v1 = AddVertex(*m, n1 * radius + Vec3(0, hy, 0), n1, {float(i + 1) / segments, 1});
        const auto v2 = AddVertex(*m, n1 * radius - Vec3(0, hy, 0), n1, {float(i + 1) / segments, 0});
        const auto v3 = AddVertex(*m, n0 * radius - Vec3(0, hy, 0), n0, {float(i) / segments, 0});
        const Vec3 out = (n0 + n1) * 0.5f;
        AddTri(*m, v0, v1, v2, out);
        AddTri(*m, v0, v2, v3, out);
    }
    return m;
}

std::vector<MeshPiece> WheelPieces(const WheelShape& shape, int pieceCount, bool broken, std::uint32_t seed) {
    assert(pieceCount >= 1 && "a wheel has at least one piece");
    pieceCount = std::max(pieceCount, 1);
    const float r = shape.radius;
    const float b = std::clamp(shape.bevel, 0.0f, std::min(r * 0.5f, shape.thickness * 0.5f));
    const float inner = r - b;   // where the flat face ends and the rim bevel starts
    const float ht = shape.thickness * 0.5f;
    Random rng(seed);
    const float slice = 2 * kPi / pieceCount;

    // Cut angles (radians, increasing) and the polyline of each cut from the centre to `inner`.
    std::vector<float> cutAngle(pieceCount);
    const float base = broken ? rng.Range(0.0f, slice) : 0.0f;
    for (int c = 0; c < pieceCount; ++c)
        cutAngle[c] = base + c * slice + (broken && pieceCount > 1 ? rng.Range(-0.25f, 0.25f) * slice : 0.0f);
    const float minSpan = broken ? slice * 0.5f : slice;
    const int jag = broken ? 5 : 1;
    std::vector<std::vector<Vec2>> cuts(pieceCount);
    for (int c = 0; c < pieceCount; ++c) {
        auto& line = cuts[c];
        line.push_back({0, 0});
        for (int k = 1; k < jag; ++k) {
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
        const float a1 = pieceCount == 1 ? 2 * kPi : (i + 1 < pieceCount ? cutAngle[i + 1] : cutAngle[0] + 2 * kPi);
        // The face outline in (x, z): out along cut i, round the rim, back in along cut i+1.
        std::vector<Vec2> poly;
        const int arcSegs = std::max(2, int(std::ceil(shape.rimSegments * (a1 - a0) / (2 * kPi))));
        if (pieceCount > 1) poly.insert(poly.end(), cuts[i].begin(), cuts[i].end() - 1);
        std::vector<Vec2> arc;
        for (int s = 0; s <= arcSegs; ++s) {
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
        cen = std::abs(area) > 1e-12f ? cen / (3 * area) : Vec2(0);
        const Vec3 c3(cen.x, 0, cen.y);

        auto m = std::make_shared<Mesh>();
        const auto tris = Triangulate(poly);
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
        piece.startDegrees = a0 * 180.0f / kPi;
        piece.endDegrees = a1 * 180.0f / kPi;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

MeshPtr Disc(const WheelShape& shape) {
    auto pieces = WheelPieces(shape, 1, false);
    return pieces.front().mesh;
}

MeshPtr Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    for (int j = 0; j <= rings; ++j) {
        const float v = float(j) / rings;
        const float phi = v * kPi;
        for (int i = 0; i <= segments; ++i) {
            const float u = float(i) / segments;
            const float th = u * 2 * kPi;
            const Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            AddVertex(*m, n * radius, n, {u, v});
        }
    }
    const int row = segments + 1;
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            const Vec3 out = m->vertices[a].position + m->vertices[d].position;
            if (j > 0) AddTri(*m, a, b, d, out);
            if (j < rings - 1) AddTri(*m, a, d, c, out);
        }
    return m;
}

SphereHalf HalfSphere(float radius, int segments, int rings) {
    SphereHalf half;
    half.shell = std::make_shared<Mesh>();
    half.cap = std::make_shared<Mesh>();
    Mesh& m = *half.shell;
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    for (int j = 0; j <= rings; ++j) {
        const float phi = float(j) / rings * kPi * 0.5f;
        for (int i = 0; i <= segments; ++i) {
            const float th = float(i) / segments * 2 * kPi;
            const Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            AddVertex(m, n * radius, n, {float(i) / segments, float(j) / rings * 0.5f});
        }
    }
    const int row = segments + 1;
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            const Vec3 out = m.vertices[a].position + m.vertices[d].position;
            if (j > 0) AddTri(m, a, b, d, out);
            AddTri(m, a, d, c, out);
        }
    const Vec3 down(0, -1, 0);
    const auto centre = AddVertex(*half.cap, {0, 0, 0}, down, {0.5f, 0.5f});
    for (int i = 0; i < segments; ++i) {
        const float th = float(i) / segments * 2 * kPi;
        const Vec2 d(std::cos(th), std::sin(th));
        AddVertex(*half.cap, {d.x * radius, 0, d.y * radius}, down, d * 0.5f + 0.5f);
    }
    for (int i = 0; i < segments; ++i)
        AddTri(*half.cap, centre, 1 + i, 1 + (i + 1) % segments, down);
    return half;
}

MeshPtr Extrude(const std::vector<Vec2>& outlineIn, float depth, float bevel) {
    auto m = std::make_shared<Mesh>();
    if (outlineIn.size() < 3) return m;
    std::vector<Vec2> outline = outlineIn;
    if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    const std::size_t n = outline.size();
    const float hz = depth * 0.5f;
    const float bz = std::min(bevel, hz);   // how deep the chamfer reaches into the thickness
    Vec2 lo = outline[0], hi = outline[0];
    for (const Vec2& p : outline) { lo = glm::min(lo, p); hi = glm::max(hi, p); }
    const Vec2 span = glm::max(hi - lo, Vec2(1e-6f));
    const auto uvOf = [&](const Vec2& p) { return (p - lo) / span; };

    // Outward normal of each edge, and the inset outline (miter offset, limited at sharp tips so
    // that blade points do not shoot through the other side).
    std::vector<Vec2> edgeN(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 e = outline[(i + 1) % n] - outline[i];
        edgeN[i] = glm::length(e) > 0 ? glm::normalize(Vec2(e.y, -e.x)) : Vec2(0);
    }
    std::vector<Vec2> inset(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = edgeN[(i + n - 1) % n], c = edgeN[i];
        Vec2 avg = a + c;
        const float len = glm::length(avg);
        avg = len > 1e-6f ? avg / len : c;
        const float cosHalf = std::max(glm::dot(avg, c), 0.35f);
        inset[i] = outline[i] - avg * (bevel / cosHalf);
    }
    const std::vector<Vec2>& face = bevel > 0 ? inset : outline;
    const auto tris = Triangulate(face);
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 nrm(0, 0, s);
        const auto first = static_cast<std::uint32_t>(m->vertices.size());
        for (const Vec2& p : face) AddVertex(*m, {p.x, p.y, hz * s}, nrm, uvOf(p));
        for (std::size_t t = 0; t < tris.size(); t += 3) AddTri(*m, first + tris[t], first + tris[t + 1], first + tris[t + 2], nrm);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const Vec2 en = edgeN[i];
        if (bevel > 0) {
            for (float s : {-1.0f, 1.0f}) {
                const Vec3 nrm = glm::normalize(Vec3(en * bz, s * bevel));
                AddQuad(*m, {inset[i].x, inset[i].y, hz * s}, {inset[j].x, inset[j].y, hz * s},
                        {outline[j].x, outline[j].y, (hz - bz) * s}, {outline[i].x, outline[i].y, (hz - bz) * s}, nrm,
                        uvOf(inset[i]), uvOf(inset[j]), uvOf(outline[j]), uvOf(outline[i]));
            }
        }
        const float wall = hz - bz;
        if (wall > 1e-5f) {
            const Vec3 nrm(en.x, en.y, 0);
            AddQuad(*m, {outline[i].x, outline[i].y, -wall}, {outline[j].x, outline[j].y, -wall},
                    {outline[j].x, outline[j].y, wall}, {outline[i].x, outline[i].y, wall}, nrm,
                    uvOf(outline[i]), uvOf(outline[j]), uvOf(outline[j]), uvOf(outline[i]));
        }
    }
    return m;
}

}  // namespace engine::MeshBuilder
