#pragma once
// ParticleSystem: short-lived sprites (sparks, wood chips, dust, the title's sparkle), simulated
// on the CPU in Update every frame whether or not anything is drawn, so that a headless run keeps
// the same timing. Particles live in world space: they stay where they were emitted when the
// object moves. Drawn as camera-facing soft round quads after the transparent objects.
// Randomness comes from the system's own generator (seeded per instance), never from the
// scene's, so effects do not change the game's random sequence. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {

struct ParticleSettings {
    float lifetimeMin = 0.4f, lifetimeMax = 0.8f;   ///< seconds
    float speedMin = 2.0f, speedMax = 5.0f;         ///< world units per second
    float sizeStart = 0.18f, sizeEnd = 0.0f;        ///< world units (diameter), over the lifetime
    Color startColor = Color::Hex(0xffd27a);
    Color endColor = Color(1.0f, 0.55f, 0.1f, 0.0f);   ///< blended to over the lifetime
    float gravity = 9.0f;            ///< world units/s² along world +y (down the screen)
    float drag = 1.5f;               ///< per second: velocity shrinks by this fraction each second
    Vec3 direction{0, -1, 0};        ///< main emission direction (world), normalised on use
    float spreadDegrees = 180;       ///< cone half-angle around `direction` (180 = everywhere)
    bool flat = true;                ///< emit within the screen plane (z velocity 0)
    float emitRadius = 0.0f;         ///< particles start within this radius of the object
    int burstCount = 24;             ///< particles per Play()
    float rate = 0;                  ///< continuous emission per second while playing (0 = none)
    bool additive = true;            ///< light-adding (sparks) or alpha-blended (dust)
    bool unscaledTime = false;       ///< run on real time (menus while the game is paused)
    int maxParticles = 512;
};

struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float age = 0, lifetime = 1;
    float size = 0.1f;
    Color color;
};

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(const ParticleSettings& s) : settings(s) {}

    ParticleSettings settings;

    /// Emits one burst (settings.burstCount) and, when rate > 0, starts continuous emission.
    void Play();
    /// Stops continuous emission; live particles finish their lives.
    void Stop();
    /// Emits `count` particles now at the object's position.
    void Emit(int count);
    /// Removes every live particle.
    void Clear();
    bool playing() const { return playing_; }
    /// Live particles (for the renderer and tests).
    const std::vector<Particle>& particles() const { return particles_; }
    bool alive() const { return !particles_.empty() || (playing_ && settings.rate > 0); }
    /// Advances the simulation by `dt` seconds (Update calls it with game or real delta).
    void Simulate(float dt);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Particle> particles_;
    Random rng_{NextSeed()};
    float emitCarry_ = 0;
    bool playing_ = false;
    static std::uint64_t NextSeed();
};

}  // namespace engine
