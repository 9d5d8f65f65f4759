#pragma once
// Small colour and noise helpers shared by the art painters (knife surfaces, icons, wheel
// faces). Deterministic: the same inputs give the same colours on every platform. Any thread.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace scene::art {

using engine::kPi;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float Fract(float v) { return v - std::floor(v); }

inline engine::Color Mix(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
/// Brightness scaled by `k` (alpha kept), clamped to 0..1.
inline engine::Color Scale(const engine::Color& c, float k) {
    return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a};
}
inline engine::Color WithAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}
inline float Luma(const engine::Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

/// Value noise in the plane, 0..1, smooth; `seed` picks the field.
class ValueNoise {
public:
    explicit ValueNoise(std::uint32_t seed = 1) : seed_(seed) {}
    float At(float x, float y) const {
        const float fx = std::floor(x), fy = std::floor(y);
        const int ix = int(fx), iy = int(fy);
        const float tx = x - fx, ty = y - fy;
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
        return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
    }
    /// Fractal sum of `octaves` layers, 0..1.
    float Fbm(float x, float y, int octaves) const {
        float sum = 0, amp = 0.5f, norm = 0;
        for (int o = 0; o < octaves; ++o) {
            sum += At(x, y) * amp;
            norm += amp;
            x = x * 2.03f + 17.1f;
            y = y * 2.03f + 9.7f;
            amp *= 0.5f;
        }
        return sum / norm;
    }
    /// A hash of an integer cell, 0..1.
    float Hash(int x, int y) const {
        std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed_ * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        return float(h & 0xffffff) / float(0xffffff);
    }

private:
    std::uint32_t seed_;
};

}  // namespace scene::art
