#pragma once
// WheelBreak: how a breaking wheel flies apart, apart from the scene. One of the wheel's two
// broken sets is drawn (each with chance one half), then every piece of that set gets a spin
// and a push: the first two pieces are thrown outward to either side, the others only upward.
// Pure: it draws from the random source it is given, in a fixed order, so a seed gives the same
// break every time. Units: degrees per second, impulses in the physics' force units.
// Main thread only.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine { class Random; }

namespace gameplay {

/// What one broken piece is given.
struct PieceLaunch {
    engine::Vec3 angularVelocity{0, 0, 0};   ///< degrees per second, each axis -90..90
    engine::Vec3 impulse{0, 0, 0};           ///< (800 hx, 150 u, 800 hz), u 1..2
};

struct WheelBreakDraw {
    int set = 1;                             ///< 1: the first broken set, 2: the second
    std::vector<PieceLaunch> pieces;         ///< one per piece of that set, in list order
};

/// Draws the break of a wheel whose broken sets hold `firstSetPieces` and `secondSetPieces`.
WheelBreakDraw DrawWheelBreak(engine::Random& random, std::size_t firstSetPieces, std::size_t secondSetPieces);

}  // namespace gameplay
