#pragma once
// KnifeFlight: the random part of a knife's flight, apart from the scene: how a knife that
// struck a knife is thrown off, and how a knife falls out of a breaking wheel. Pure: it draws
// from the random source it is given, in a fixed order. Units: degrees per second, impulses in
// the physics' force units (world space). Main thread only.
#include "engine/core/Math.h"

namespace engine { class Random; }

namespace gameplay {

/// A spin and a push for a knife's body.
struct KnifeLaunch {
    engine::Vec3 angularVelocity{0, 0, 0};   ///< degrees per second
    engine::Vec3 impulse{0, 0, 0};
};

/// A clash: spin (a, r, r) with a 0..180 and r 180..360; push (p, q, -1) x 20 with p -1..1.1
/// and q -1..1.
KnifeLaunch DrawClash(engine::Random& random);

/// A fall out of a breaking wheel: spin (r, 0, r) with r -45..45; push (p, 0, q) x 5 with p and
/// q -1..1.1.
KnifeLaunch DrawFall(engine::Random& random);

}  // namespace gameplay
