#pragma once
// Procedural meshes: generic solids and outlines built from a few parameters, and the primitives
// to build more (the game's own shapes, such as its wheels, are built on these). All sizes are
// world units; builders return new meshes the caller may share. Pure CPU; any thread.
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

namespace MeshBuilder {

/// A box centred on the origin, `size` wide/high/deep; UVs 0..1 on each face.
MeshPtr Box(const Vec3& size);
/// A closed cylinder along y of `radius` and `height`, centred on the origin.
MeshPtr Cylinder(float radius, float height, int segments = 48);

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

/// The primitives the builders above are made of, for shapes of one's own.
/// Appends a vertex; returns its index.
std::uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv);
/// Adds the triangle a b c wound so that its face normal agrees with `outward` (no hand-checked
/// winding).
void AddTri(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward);
/// A quad from four corners (a b c d around), facing `n`, flat-shaded with normal `n`; UVs per
/// corner.
void AddQuad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n,
             const Vec2& ua, const Vec2& ub, const Vec2& uc, const Vec2& ud);

}  // namespace MeshBuilder

}  // namespace engine
