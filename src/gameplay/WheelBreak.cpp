/*
 * Picks one of two broken sets and gives each of its pieces a spin, then a sideways factor for the
 * first two, then an upward push. The draws depend on the set, so the set must be drawn first.
 */
#include "gameplay/WheelBreak.h"

#include "engine/core/Random.h"

namespace gameplay {

namespace {
constexpr float kSpin = 90;        ///< largest spin about each axis, degrees per second
constexpr float kOutward = 800;    ///< impulse per unit of sideways factor
constexpr float kUpward = 150;     ///< impulse per unit of upward factor
}  // namespace

WheelBreakDraw DrawWheelBreak(engine::Random& random, std::size_t firstSetPieces, std::size_t secondSetPieces) {
    WheelBreakDraw draw;
    draw.set = random.Range(1, 2);
    const std::size_t count = draw.set == 1 ? firstSetPieces : secondSetPieces;
    for (std::size_t i = 0; i < count; ++i) {
        PieceLaunch launch;
        launch.angularVelocity.x = random.Range(-kSpin, kSpin);
        launch.angularVelocity.y = random.Range(-kSpin, kSpin);
        launch.angularVelocity.z = random.Range(-kSpin, kSpin);
        float hx = 0, hz = 0;
        if (i == 0 && draw.set == 1) {
            // One draw serves both axes, so this piece leaves along the diagonal; the first piece
            // of set 2 takes two separate draws.
            hx = hz = random.Range(-1.0f, -0.1f);
        } else if (i == 0) {
            hz = random.Range(-1.0f, -0.1f);
            hx = random.Range(0.0f, 1.1f);
        } else if (i == 1) {
            hx = hz = random.Range(0.0f, 1.1f);
        }
        const float u = random.Range(1.0f, 2.0f);
        // With hx and hz -0.5 and u 1.5 the impulse is (-400, 225, -400). Pieces from the third on
        // keep both sideways factors at 0.
        launch.impulse = {kOutward * hx, kUpward * u, kOutward * hz};
        draw.pieces.push_back(launch);
    }
    return draw;
}

}  // namespace gameplay
