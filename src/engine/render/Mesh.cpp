/*
 * Measures and merges CPU meshes, and hands out the numbers that tell GPU caches when to upload
 * again.
 */
#include "engine/render/Mesh.h"

#include <atomic>

namespace engine {

// One counter serves the ids and versions of all meshes, so no number repeats; the first is 1.
std::uint64_t Mesh::NextVersion() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

Vec3 Mesh::boundsMin() const {
    if (vertices.empty()) return Vec3(0);
    Vec3 m = vertices[0].position;
    for (const auto& v : vertices) m = glm::min(m, v.position);
    return m;
}

Vec3 Mesh::boundsMax() const {
    if (vertices.empty()) return Vec3(0);
    Vec3 m = vertices[0].position;
    for (const auto& v : vertices) m = glm::max(m, v.position);
    return m;
}

void Mesh::Append(const Mesh& other, const Mat4& m) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale; m must be invertible.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (MeshVertex v : other.vertices) {
        v.position = Vec3(m * Vec4(v.position, 1.0f));
        v.normal = glm::normalize(nm * v.normal);
        vertices.push_back(v);
    }
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
    MarkChanged();
}

}  // namespace engine
