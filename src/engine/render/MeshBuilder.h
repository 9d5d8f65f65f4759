#pragma once
// Procedural meshes: everything in the world is built here from a few parameters. All sizes are
// world units; builders return new meshes the caller may share. Pure CPU; any thread.
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

/// One piece of a wheel. Its mesh is centred on `centroid` (vertices are relative to it), so an
/// object placed at `centroid` in the wheel's space shows the piece where it belongs and tumbles
/// about its own middle when flung.
struct MeshPiece {
    MeshPtr mesh;
    Vec3 centroid{0, 0, 0};   ///< in the wheel's local space
    float startDegrees = 0;   ///< angular extent of the piece about the wheel's axis
    float endDegrees = 0;
};

/// A disc of wood (or stone, or metal): axis along local y, faces in the x–z plane.
struct WheelShape {
    float radius = 1.6f;
    float thickness = 0.45f;     ///< along y, centred on y = 0
    float bevel = 0.06f;         ///< rounded-off rim edge (0 = sharp)
    int rimSegments = 96;        ///< segments of the full circle
};

namespace MeshBuilder {

/// A box centred on the origin, `size` wide/high/deep; UVs 0..1 on each face.
MeshPtr Box(const Vec3& size);
/// A closed cylinder along y of `radius` and `height`, centred on the origin.
MeshPtr Cylinder(float radius, float height, int segments = 48);
/// The whole wheel as one mesh (faces textured by planar mapping of x, z over the disc).
MeshPtr Disc(const WheelShape& shape);

/// The wheel cut into `pieceCount` wedges (>= 1) along radial cuts. With `broken` false the cuts
/// are straight and evenly spaced (the intact set: drawn together they look like Disc); with
/// `broken` true the cut angles vary and the cut lines are jagged, driven by `seed`. Either way
/// the pieces tile the disc exactly: no gaps, no overlaps.
std::vector<MeshPiece> WheelPieces(const WheelShape& shape, int pieceCount, bool broken, std::uint32_t seed = 1);

/// A UV sphere of `radius` centred on the origin.
MeshPtr Sphere(float radius, int segments = 32, int rings = 16);
/// Half a sphere on the side y >= 0: the outer shell and the flat cut face (the cut face lies in
/// y = 0 and faces -y). Separate meshes so that the inside takes its own material.
struct SphereHalf { MeshPtr shell; MeshPtr cap; };
SphereHalf HalfSphere(float radius, int segments = 32, int rings = 8);

/// A flat outline in the x–y plane (counter-clockwise, no self-crossings, concave allowed)
/// extruded to `depth` along z (centred on z = 0), with a `bevel` wide chamfer around both faces
/// (0 = square edges). UVs: x, y mapped over the outline's bounds. Used for knife blades, guards
/// and handles. Returns an empty mesh for fewer than three points.
MeshPtr Extrude(const std::vector<Vec2>& outline, float depth, float bevel = 0);

/// Triangulates a simple polygon (counter-clockwise) by ear clipping; indices into `polygon`.
std::vector<std::uint32_t> Triangulate(const std::vector<Vec2>& polygon);
/// Signed area (positive for counter-clockwise).
float SignedArea(const std::vector<Vec2>& polygon);

}  // namespace MeshBuilder

}  // namespace engine
