/*
 * Paints each texture pixel by pixel: a generator layers colours with Mix and Scale, stores the
 * result with SetPixel and calls MarkChanged once when all pixels are written. The disc patterns
 * map pixels to u, v in -1..1 and work from the distance to the centre. Noise depends only on the
 * seed and the coordinates, so the order of pixels does not matter. Random draws are used only for
 * cracks, which are made before the pixel loop.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.h"

namespace engine::ProceduralTextures {

namespace {


// Value noise on an integer lattice, hashed from the seed: cheap and seamless enough for grain.
struct Noise {
    std::uint32_t seed;
    // The arithmetic is unsigned, so overflow and negative coordinates wrap in a defined way. The
    // low 24 bits fit a float exactly, and the result covers 0..1 with both ends included.
    float Hash(int x, int y) const {
        std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                          static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        h *= 0x297A2D39u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    }
    float Value(float x, float y) const {
        // Uses floor because a plain cast rounds towards zero and would put -0.5 and 0.5 in the
        // same cell.
        const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
        const float fx = x - xi, fy = y - yi;
        // These weights have zero slope at the lattice points, so neighbouring cells join without
        // visible creases.
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float a = Hash(xi, yi), b = Hash(xi + 1, yi), c = Hash(xi, yi + 1), d = Hash(xi + 1, yi + 1);
        return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
    }
    // Sums octaves of halving strength and divides by the total weight, so the result stays in
    // 0..1 for any octave count; four octaves weigh 0.9375 together. Needs at least one octave, or
    // it divides zero by zero.
    float Fbm(float x, float y, int octaves = 4) const {
        float sum = 0, amp = 0.5f, norm = 0;
        for (int o = 0; o < octaves; ++o) {
            sum += Value(x, y) * amp;
            norm += amp;
            // A factor slightly off 2 keeps the lattice points of successive octaves from
            // generally falling on one another.
            x *= 2.03f;
            y *= 2.03f;
            amp *= 0.5f;
        }
        return sum / norm;
    }
};

// Clamps `t`, so callers may pass a weight outside 0..1 without overshooting either colour.
Color Mix(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Alpha is left alone, so darkening does not change opacity.
Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Eases from 0 at `e0` to 1 at `e1`, flat outside. The two edges must differ, since their
// difference is the divisor.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Smooth, low-frequency noise sampled on a coarse grid over u, v in -1..1 and interpolated: the
// same look as evaluating it per pixel at a fraction of the cost.
class CoarseField {
public:
    // Calls `fn` once per grid point, 97 × 97 times, and does not keep it, so the lambda's
    // captures need only outlive the constructor.
    template <class Fn>
    explicit CoarseField(const Fn& fn) {
        for (int y = 0; y <= kN; ++y)
            for (int x = 0; x <= kN; ++x) v_[y * (kN + 1) + x] = fn(float(x) / kN * 2 - 1, float(y) / kN * 2 - 1);
    }
    float At(float u, float v) const {
        const float fx = (u * 0.5f + 0.5f) * kN, fy = (v * 0.5f + 0.5f) * kN;
        // Clamping to the last cell keeps the right and lower neighbours inside the table: u = 1
        // gives fx = 96, cell 95 and tx = 1, which reads the final column exactly.
        const int x = std::clamp(static_cast<int>(fx), 0, kN - 1), y = std::clamp(static_cast<int>(fy), 0, kN - 1);
        const float tx = fx - x, ty = fy - y;
        const float* r0 = &v_[y * (kN + 1) + x];
        const float* r1 = r0 + kN + 1;
        return (r0[0] + (r0[1] - r0[0]) * tx) * (1 - ty) + (r1[0] + (r1[1] - r1[0]) * tx) * ty;
    }

private:
    // The table is 97 × 97 floats, about 37 KB, which is why Wood puts its fields on the heap.
    static constexpr int kN = 96;
    float v_[(kN + 1) * (kN + 1)];
};

// A crack: a jagged radial line from the rim inward. Its sideways wander depends only on the
// radius, so it is tabulated once instead of evaluated per pixel.
struct Crack {
    // `length` is measured inward from the rim, so 0.3 starts the crack at radius 0.7. `width` is
    // the reach to each side of the centre line.
    float angle, length, width;
    std::vector<float> jitter;   ///< angular offset (radians × r) by radius, kJitterBins over 0..1
};
constexpr int kJitterBins = 256;

// Braced initialisers are evaluated left to right, so a seed gives the same angle, length and
// width each time. Adding or reordering a draw changes the cracks that existing seeds produce.
std::vector<Crack> MakeCracks(int count, Random& rng, const Noise& noise) {
    std::vector<Crack> cracks;
    for (int i = 0; i < count; ++i) {
        Crack c{rng.Range(0.0f, 2 * kPi), rng.Range(0.18f, 0.55f), rng.Range(0.004f, 0.009f), {}};
        const float seed = rng.Range(0.0f, 100.0f);
        // One extra entry gives radius 1 its own slot.
        c.jitter.resize(kJitterBins + 1);
        for (int b = 0; b <= kJitterBins; ++b)
            c.jitter[b] = (noise.Fbm(seed, float(b) / kJitterBins * 14.0f, 3) - 0.5f) * 0.09f;
        cracks.push_back(std::move(c));
    }
    return cracks;
}

// 0..1: how much of a crack covers the point at radius r, angle th.
float CrackMask(const std::vector<Crack>& cracks, float r, float th) {
    float m = 0;
    for (const Crack& c : cracks) {
        const float start = 1.0f - c.length;
        if (r < start) continue;
        // Corners of the square lie at radius up to about 1.41, so the index is held at the last
        // entry.
        const float jitter = c.jitter[std::min(kJitterBins, static_cast<int>(r * kJitterBins))];
        // Wraps the difference into -pi..pi, since atan2 gives -pi..pi while crack angles run over
        // 0..2 pi. A crack at 6.2 and a point at -0.08 differ by -6.28, which wraps to about
        // 0.003.
        const float d = std::remainder(th - c.angle - jitter, 2 * kPi);
        // Angle times radius is the distance along the arc, so a crack does not fan out towards
        // the rim.
        const float dist = std::abs(d) * r;
        if (dist >= c.width) continue;
        // Thinner toward its inner tip.
        const float w = c.width * Smooth(start, start + 0.25f, r);
        // Taking the maximum keeps crossing cracks from adding up past 1.
        m = std::max(m, 1.0f - Smooth(w * 0.4f, w, dist));
    }
    return m;
}

}  // namespace

TexturePtr Wood(const WoodStyle& s) {
    // The minimum also covers a zero or negative size.
    const int n = std::max(s.size, 16);
    auto tex = std::make_shared<Texture>(n, n);
    tex->wrap = TextureWrap::Clamp;
    Random rng(s.seed);
    const Noise noise{s.seed};
    const auto cracks = MakeCracks(s.cracks, rng, noise);
    const WoodPalette& p = s.palette;
    // The offsets make the two fields sample different patches of the same noise, so ring bends
    // and tint do not follow each other.
    const auto bendField = std::make_unique<CoarseField>([&](float u, float v) { return noise.Fbm(u * 2.2f + 7, v * 2.2f + 3, 3); });
    const auto tintField = std::make_unique<CoarseField>([&](float u, float v) { return noise.Fbm(u * 3 + 11, v * 3 + 5, 2); });
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Samples pixel centres, which keeps the disc symmetric: at 512 pixels u runs from
            // about -0.998 to 0.998.
            const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(u * u + v * v);
            const float th = std::atan2(v, u);
            // Rings wander: the radius is bent by low-frequency noise in the plane.
            const float bend = (bendField->At(u, v) - 0.5f) * 2 * s.ringWobble;
            // The bend fades in from the centre and is full from r = 1/3, so the innermost rings
            // stay round; the outer max keeps the radius from going negative.
            const float rr = std::max(r + bend * std::min(1.0f, r * 3), 0.0f);
            // The whole part of `phase` counts rings and the fraction is the place within one:
            // with 11 rings, radius 0.5 gives 5.5, halfway through the sixth.
            const float phase = rr * s.ringCount;
            const float t = phase - std::floor(phase);
            // Earlywood light, latewood darker, then a thin dark ring line.
            Color c = Mix(p.light, p.mid, Smooth(0.15f, 0.85f, t) * 0.75f);
            // Measures the distance to the nearer ring boundary, so the line straddles it: t =
            // 0.05 and t = 0.95 both give 0.5. It also covers the jump from dark back to light
            // where `t` wraps.
            const float ringLine = 1.0f - Smooth(0.0f, 0.10f, std::min(t, 1 - t) * 1.0f);
            c = Mix(c, p.rings, ringLine * 0.75f);
            // Fine radial grain: streaks along the radius, varying round the circle.
            const float streak = noise.Fbm(th * 38.0f / kPi + 50, rr * 3.0f, 3);
            c = Scale(c, 1.0f + (streak - 0.5f) * s.grain * 0.6f);
            // Low-frequency colour variation so the wood is not uniform.
            c = Scale(c, 0.93f + tintField->At(u, v) * 0.14f);
            // Pith at the centre.
            c = Mix(p.rings, c, Smooth(0.015f, 0.04f, r));
            // Cracks and the darker rim.
            const float crack = CrackMask(cracks, r, th);
            // Cracks are painted after the pith and before the rim, so the rim colour mostly
            // covers their outer ends.
            c = Mix(c, Scale(p.rings, 0.55f), crack * 0.9f);
            // With rimWidth 0.06 the band fades in from radius 0.904 to 0.976; the corners outside
            // the disc take the rim colour as well.
            const float rim = Smooth(1.0f - s.rimWidth * 1.6f, 1.0f - s.rimWidth * 0.4f, r);
            c = Mix(c, p.rim, rim * 0.9f);
            c.a = 1;
            tex->SetPixel(x, y, c);
        }
    }
    tex->MarkChanged();
    return tex;
}

// The size is used as given, with no minimum as in the disc patterns.
TexturePtr WoodPlank(const WoodPalette& p, int width, int height, std::uint32_t seed) {
    auto tex = std::make_shared<Texture>(width, height);
    const Noise noise{seed};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = float(x) / width, v = float(y) / height;
            const float g = noise.Fbm(u * 3, v * 18, 4);
            // Nine sine bands run across v, and the noise shifts their phase so that the lines
            // waver.
            const float lines = 0.5f + 0.5f * std::sin((v * 9 + g * 3.5f) * 2 * kPi);
            Color c = Mix(p.light, p.mid, lines * 0.7f);
            // Only the crests of the bands, above 0.82, take the ring colour, which leaves thin
            // dark lines.
            c = Mix(c, p.rings, Smooth(0.82f, 1.0f, lines) * 0.5f);
            c.a = 1;
            tex->SetPixel(x, y, c);
        }
    tex->MarkChanged();
    return tex;
}

// Brushed streaks come from uneven noise scales: 2 cells along the streak against 160 across it.
// `horizontal` just swaps which pixel axis is which.
TexturePtr Metal(const MetalStyle& s) {
    const int n = std::max(s.size, 16);
    auto tex = std::make_shared<Texture>(n, n);
    const Noise noise{s.seed};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float along = (s.horizontal ? x : y) / float(n), across = (s.horizontal ? y : x) / float(n);
            const float streak = noise.Fbm(along * 2, across * 160, 3);
            // Brightness varies evenly around the base: brush 0.25 gives factors from 0.875 to
            // 1.125.
            const float k = 1.0f + (streak - 0.5f) * s.brush;
            Color c = Scale(s.base, k);
            c.a = 1;
            tex->SetPixel(x, y, c);
        }
    tex->MarkChanged();
    return tex;
}

TexturePtr Stone(const StoneStyle& s) {
    const int n = std::max(s.size, 16);
    auto tex = std::make_shared<Texture>(n, n);
    tex->wrap = TextureWrap::Clamp;
    Random rng(s.seed);
    const Noise noise{s.seed};
    const auto cracks = MakeCracks(s.cracks, rng, noise);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(u * u + v * v), th = std::atan2(v, u);
            const float f = noise.Fbm(u * 5 + 3, v * 5 + 9, 5);
            // Summed noise gathers around the middle of its range, so stretching 0.3..0.7 to 0..1
            // brings out both colours.
            Color c = Mix(s.dark, s.light, Smooth(0.3f, 0.7f, f));
            const float speck = noise.Value(u * 90, v * 90);
            c = Scale(c, 0.92f + speck * 0.16f);
            c = Mix(c, Scale(s.dark, 0.5f), CrackMask(cracks, r, th));
            // The darker edge goes over the cracks and, past radius 0.97, also fills the corners
            // of the square.
            c = Mix(c, Scale(s.dark, 0.8f), Smooth(0.9f, 0.97f, r) * 0.8f);
            c.a = 1;
            tex->SetPixel(x, y, c);
        }
    tex->MarkChanged();
    return tex;
}

TexturePtr VerticalGradient(const Color& top, const Color& bottom, int height) {
    // All columns are alike, so four are enough. At least two rows keep the divisor below above
    // zero and make the first row exactly `top` and the last exactly `bottom`.
    auto tex = std::make_shared<Texture>(4, std::max(height, 2));
    tex->wrap = TextureWrap::Clamp;
    tex->mipmaps = false;
    for (int y = 0; y < tex->height(); ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Mix(top, bottom, float(y) / (tex->height() - 1)));
    tex->MarkChanged();
    return tex;
}

TexturePtr Striped(const Color& a, const Color& b, int stripes, int size, std::uint32_t seed) {
    const int n = std::max(size, 16);
    auto tex = std::make_shared<Texture>(n, n);
    tex->wrap = TextureWrap::Clamp;
    const Noise noise{seed};
    // At least one stripe, so `t` grows with the radius.
    stripes = std::max(stripes, 1);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(u * u + v * v);
            const float t = r * stripes;
            // 0 in the middle of a stripe and 0.5 at its boundaries, where the shading below
            // darkens by up to 15%.
            const float edge = std::abs(t - std::floor(t) - 0.5f);
            // The centre stripe is `a`: with 5 stripes, radius 0.5 gives t = 2.5, whose whole part
            // 2 is even, so `a` again.
            Color c = (int(std::floor(t)) % 2 == 0) ? a : b;
            c = Scale(c, 0.92f + noise.Fbm(u * 6, v * 6, 2) * 0.14f);
            c = Scale(c, 1.0f - Smooth(0.44f, 0.5f, edge) * 0.15f);
            c = Mix(c, Scale(b, 0.6f), Smooth(0.93f, 0.98f, r));
            c.a = 1;
            tex->SetPixel(x, y, c);
        }
    tex->MarkChanged();
    return tex;
}

}  // namespace engine::ProceduralTextures
