/*
 * Builds triangle meshes for boxes, cylinders, spheres, half spheres and extruded outlines. Each
 * shape appends vertices, then passes their indices to AddTri, directly or through AddQuad, with a
 * rough outward direction that settles the winding, so the shape code need not order corners
 * itself. Outlines go through SignedArea to make them counter-clockwise and through Triangulate to
 * fill the flat faces. Vertices are repeated where faces need different normals or texture
 * coordinates.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine::MeshBuilder {

namespace {

// Twice the signed area of triangle o, a, b: positive when the path turns left at a, 0 when the
// points are in line.
float Cross2(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Holds only for a counter-clockwise a, b, c, where an inside point lies left of all three edges.
// Points on an edge count as inside.
bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    const float d1 = Cross2(a, b, p), d2 = Cross2(b, c, p), d3 = Cross2(c, a, p);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

}  // namespace

// The cross product points to the side from which a, b, c runs counter-clockwise. For (0,0,0),
// (1,0,0), (0,1,0) that is +z, so an outward of -z stores a, c, b. The vertices must already be in
// the mesh.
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

void AddQuad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n,
             const Vec2& ua, const Vec2& ub, const Vec2& uc, const Vec2& ud) {
    const auto i0 = AddVertex(m, a, n, ua), i1 = AddVertex(m, b, n, ub);
    const auto i2 = AddVertex(m, c, n, uc), i3 = AddVertex(m, d, n, ud);
    AddTri(m, i0, i1, i2, n);
    AddTri(m, i0, i2, i3, n);
}

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The unit
// square from (0,0) through (1,0) gives (0 + 1 + 1 + 0) / 2 = 1.
float SignedArea(const std::vector<Vec2>& poly) {
    float a = 0;
    for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
        const Vec2& p = poly[i];
        const Vec2& q = poly[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

// Ear clipping: cuts off one convex corner at a time whose triangle holds no other point, until
// three are left. Results are index triples into poly, counter-clockwise even for a clockwise
// poly, since only idx is reversed. Fewer than 3 points give none.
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
                // A repeated point lying on one of the ear's corners would count as inside and
                // block the ear, so positions are compared as well as indices.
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

// Each face takes the next two axes in cyclic order as u and v. For size (2,4,6) the +x face has
// its centre at (1,0,0) and half edges (0,2,0) and (0,0,3).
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
        // The normals point straight out at each end of the segment, so the flat panels shade as
        // round. The last segment runs to u = 1 instead of wrapping to 0.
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

MeshPtr Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    for (int j = 0; j <= rings; ++j) {
        const float v = float(j) / rings;
        const float phi = v * kPi;
        // One column more than segments: the last repeats the first position with u = 1, so the
        // texture does not run backwards across the seam.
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
            // The first and last rows collapse to the poles, where one triangle of each cell has
            // no area and is skipped. With 8 segments and 4 rings, 2 * 8 * 3 = 48 triangles
            // remain.
            if (j > 0) AddTri(*m, a, b, d, out);
            if (j < rings - 1) AddTri(*m, a, d, c, out);
        }
    return m;
}

// The shell is the +y half, with v from 0 to 0.5 as in the upper half of Sphere; the cap is a
// separate disc at y = 0 facing down.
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
        // Right of the edge is outside on a counter-clockwise outline: a bottom edge (1,0) gives
        // (0,-1). A zero-length edge gets a zero normal.
        edgeN[i] = glm::length(e) > 0 ? glm::normalize(Vec2(e.y, -e.x)) : Vec2(0);
    }
    std::vector<Vec2> inset(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = edgeN[(i + n - 1) % n], c = edgeN[i];
        Vec2 avg = a + c;
        const float len = glm::length(avg);
        avg = len > 1e-6f ? avg / len : c;
        // Moving by bevel / cosHalf along the bisector shifts both edges by bevel: at a square
        // corner cosHalf is 0.707, so a bevel of 0.1 moves the corner 0.141. The 0.35 floor caps
        // the move at about 2.86 bevels.
        const float cosHalf = std::max(glm::dot(avg, c), 0.35f);
        inset[i] = outline[i] - avg * (bevel / cosHalf);
    }
    const std::vector<Vec2>& face = bevel > 0 ? inset : outline;
    // The inset keeps the outline's point order, so one triangulation serves both faces; AddTri
    // turns the back one round.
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
                // The chamfer goes bevel inwards over bz of depth, so its perpendicular swaps the
                // two: bz outwards, bevel along z.
                const Vec3 nrm = glm::normalize(Vec3(en * bz, s * bevel));
                AddQuad(*m, {inset[i].x, inset[i].y, hz * s}, {inset[j].x, inset[j].y, hz * s},
                        {outline[j].x, outline[j].y, (hz - bz) * s}, {outline[i].x, outline[i].y, (hz - bz) * s}, nrm,
                        uvOf(inset[i]), uvOf(inset[j]), uvOf(outline[j]), uvOf(outline[i]));
            }
        }
        const float wall = hz - bz;
        // With depth 1 and bevel 0.2 the wall spans z -0.3 to 0.3. Once bevel reaches half the
        // depth the two chamfers meet and no wall is needed.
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
