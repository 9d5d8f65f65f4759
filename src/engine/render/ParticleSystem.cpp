/*
 * Keeps a list of live particles and moves it forward once per Update. Play and continuous
 * emission both go through Emit, which appends new particles up to the cap; Simulate then ages,
 * moves and recolours them and drops the expired ones. Settings are read at each step, so a change
 * to size, colour, gravity or drag also affects particles already in flight, while speed and
 * lifetime are fixed at emission.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

namespace {

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// The counter is atomic, so systems built on different threads still get different seeds. The step
// is odd, so no value repeats before the 64-bit counter has gone full circle.
std::uint64_t ParticleSystem::NextSeed() {
    static std::atomic<std::uint64_t> counter{0x5EED};
    return counter.fetch_add(0x9E3779B97F4A7C15ull);
}

// Enabling twice leaves a single entry in the scene's list.
void ParticleSystem::OnEnable() {
    auto& list = RenderRegistry::For(scene()).particles;
    for (auto* p : list)
        if (p == this) return;
    list.push_back(this);
}

void ParticleSystem::OnDisable() {
    RenderRegistry::Remove(RenderRegistry::For(scene()).particles, this);
    // A recycled effect must not come back with last use's particles.
    particles_.clear();
    // After being enabled again, the system emits nothing continuously until Play is called.
    playing_ = false;
    emitCarry_ = 0;
}

// Leaves live particles in place, and they count towards maxParticles, so a quick replay may emit
// less than a full burst.
void ParticleSystem::Play() {
    playing_ = true;
    emitCarry_ = 0;
    Emit(settings.burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    const ParticleSettings& s = settings;
    const Vec3 origin = transform().position();
    // Normalising a zero vector would give NaN, so no direction means up the screen (-y).
    Vec3 dir = glm::length(s.direction) > 0 ? glm::normalize(s.direction) : Vec3(0, -1, 0);
    // Two axes perpendicular to the main direction for the cone.
    Vec3 side = std::abs(dir.z) < 0.9f ? glm::normalize(glm::cross(dir, Vec3(0, 0, 1))) : Vec3(1, 0, 0);
    Vec3 side2 = glm::cross(dir, side);
    const float spread = glm::radians(std::clamp(s.spreadDegrees, 0.0f, 180.0f));
    // Particles over the cap are dropped, not queued; a zero or negative count emits nothing.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < s.maxParticles; ++i) {
        Particle p;
        Vec3 v;
        if (s.flat) {
            // In the screen plane: rotate the direction about z within the spread.
            const float a = rng_.Range(-spread, spread);
            Vec3 d2 = Vec3(dir.x, dir.y, 0);
            // A direction along z has nothing left once flattened, so it too falls back to up.
            if (glm::length(d2) < 1e-4f) d2 = Vec3(0, -1, 0);
            d2 = glm::normalize(d2);
            v = Vec3(d2.x * std::cos(a) - d2.y * std::sin(a), d2.x * std::sin(a) + d2.y * std::cos(a), 0);
        } else {
            // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone:
            // 60 degrees draws from 0.5..1, 180 degrees from -1..1.
            const float cosA = 1 - rng_.Value() * (1 - std::cos(spread));
            const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
            const float phi = rng_.Range(0.0f, 2 * kPi);
            v = dir * cosA + (side * std::cos(phi) + side2 * std::sin(phi)) * sinA;
        }
        p.velocity = v * rng_.Range(s.speedMin, s.speedMax);
        p.position = origin;
        if (s.emitRadius > 0) {
            // The square root spreads starting points evenly over the disc; without it they would
            // crowd the centre. A draw of 0.25 gives half the radius, which encloses a quarter of
            // the area.
            const float a = rng_.Range(0.0f, 2 * kPi), r = s.emitRadius * std::sqrt(rng_.Value());
            p.position += Vec3(std::cos(a) * r, std::sin(a) * r, 0);
        }
        // The floor keeps the division by lifetime in Simulate away from zero.
        p.lifetime = std::max(rng_.Range(s.lifetimeMin, s.lifetimeMax), 1e-3f);
        p.size = s.sizeStart;
        p.color = s.startColor;
        particles_.push_back(p);
    }
}

// Emission comes first, so particles born in this step also age and move by the full `dt`.
void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const ParticleSettings& s = settings;
    if (playing_ && s.rate > 0) {
        // The fraction left over is carried to the next step: at rate 30 and dt 0.016 the carry
        // runs 0.48, 0.96, 1.44, so the third step emits one and keeps 0.44.
        emitCarry_ += s.rate * dt;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
    // The floor at 0 stops a long step from reversing velocities: drag 1.5 with dt 1 would
    // otherwise give -0.5.
    const float dragK = std::max(0.0f, 1.0f - s.drag * dt);
    std::size_t out = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        // Survivors are packed towards the front in their old order; `out` never passes `i`, so no
        // unread particle is overwritten.
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y += s.gravity * dt;
        p.velocity *= dragK;
        p.position += p.velocity * dt;
        const float t = p.age / p.lifetime;
        p.size = s.sizeStart + (s.sizeEnd - s.sizeStart) * t;
        p.color = Lerp(s.startColor, s.endColor, t);
        particles_[out++] = p;
    }
    particles_.resize(out);
}

void ParticleSystem::Update() {
    Simulate(settings.unscaledTime ? time().unscaledDeltaTime() : time().deltaTime());
}

}  // namespace engine
