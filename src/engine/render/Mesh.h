#pragma once
// Mesh: triangles on the CPU (positions, normals, texture coordinates, vertex colours), shared
// between renderers through std::shared_ptr. The renderer uploads a mesh the first time it draws
// it and again only when `version` changes (call MarkChanged after editing). Positions are in
// the owning object's local space, world units. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 0, 1};
    Vec2 uv{0, 0};
    Color color;   ///< multiplied with the material colour (white: no change)
};

class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;   ///< triangles, counter-clockwise seen from outside

    /// Raises the version so that the renderer uploads the mesh again.
    void MarkChanged() { version_ = NextVersion(); }
    std::uint64_t version() const { return version_; }
    /// A process-unique id (stable for the mesh's lifetime), for GPU caches.
    std::uint64_t id() const { return id_; }
    std::size_t triangleCount() const { return indices.size() / 3; }

    /// Smallest box holding every vertex (local space).
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;

    /// Appends another mesh, transformed by `m` (normals by its rotation part).
    void Append(const Mesh& other, const Mat4& m = Mat4(1.0f));

private:
    static std::uint64_t NextVersion();
    std::uint64_t id_ = NextVersion();
    std::uint64_t version_ = NextVersion();
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
