#pragma once
// Checks on procedural meshes shared by the mesh tests: winding and closedness.
#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace meshcheck {

using engine::Mesh;
using engine::Vec3;

// Signed volume by the divergence theorem: positive when every face is wound outwards.
inline float SignedVolume(const Mesh& m, const Vec3& offset = Vec3(0)) {
    double v = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position + offset, b = m.vertices[m.indices[i + 1]].position + offset,
                   c = m.vertices[m.indices[i + 2]].position + offset;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return float(v);
}

// Every triangle's winding agrees with its vertices' normals.
inline int MisWoundTriangles(const Mesh& m) {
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

}  // namespace meshcheck
