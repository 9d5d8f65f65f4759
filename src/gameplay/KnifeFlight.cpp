/*
 * Draws the spin first and then the push; a change in the order or number of draws changes what a
 * seed gives from there on.
 */
#include "gameplay/KnifeFlight.h"

#include "engine/core/Random.h"

namespace gameplay {

KnifeLaunch DrawClash(engine::Random& random) {
    KnifeLaunch launch;
    const float a = random.Range(0.0f, 180.0f);
    const float r = random.Range(180.0f, 360.0f);
    launch.angularVelocity = {a, r, r};
    const float p = random.Range(-1.0f, 1.1f);
    const float q = random.Range(-1.0f, 1.0f);
    // With p 0.5 and q -0.5 the push is (10, -10, -20); z is -20 in every clash.
    launch.impulse = engine::Vec3(p, q, -1) * 10.0f * 2.0f;
    return launch;
}

KnifeLaunch DrawFall(engine::Random& random) {
    KnifeLaunch launch;
    const float r = random.Range(-45.0f, 45.0f);
    launch.angularVelocity = {r, 0, r};
    const float p = random.Range(-1.0f, 1.1f);
    const float q = random.Range(-1.0f, 1.1f);
    launch.impulse = engine::Vec3(p, 0, q) * 5.0f;
    return launch;
}

}  // namespace gameplay
