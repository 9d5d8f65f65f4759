#pragma once
// The wheel's meshes: a disc of wood (or stone, or metal) with a bevelled rim, whole or cut into
// wedge pieces, intact or broken. Axis along local y, faces in the x-z plane; sizes in wheel-local
// units. Built on the engine's mesh primitives. Pure CPU; any thread.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace scene::art {

/// One piece of a wheel. Its mesh is centred on `centroid` (vertices are relative to it), so an
/// object placed at `centroid` in the wheel's space shows the piece where it belongs and tumbles
/// about its own middle when flung.
struct MeshPiece {
    engine::MeshPtr mesh;
    engine::Vec3 centroid{0, 0, 0};   ///< in the wheel's local space
    float startDegrees = 0;           ///< angular extent of the piece about the wheel's axis
    float endDegrees = 0;
};

/// The disc's proportions.
struct WheelShape {
    float radius = 1.6f;
    float thickness = 0.45f;     ///< along y, centred on y = 0
    float bevel = 0.06f;         ///< rounded-off rim edge (0 = sharp)
    int rimSegments = 96;        ///< segments of the full circle
};

/// The wheel cut into `pieceCount` wedges (>= 1) along radial cuts. With `broken` false the cuts
/// are straight and evenly spaced (the intact set: drawn together they look like WheelDisc); with
/// `broken` true the cut angles vary and the cut lines are jagged, driven by `seed`. Either way
/// the pieces tile the disc exactly: no gaps, no overlaps.
std::vector<MeshPiece> WheelPieces(const WheelShape& shape, int pieceCount, bool broken, std::uint32_t seed = 1);

/// The whole wheel as one mesh (faces textured by planar mapping of x, z over the disc).
engine::MeshPtr WheelDisc(const WheelShape& shape);

}  // namespace scene::art
