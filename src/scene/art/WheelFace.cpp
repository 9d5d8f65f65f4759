// The painter of wheel faces: a disc filling a square texture, built up as base (wood, stone,
// metal, paint), pattern, cracks, rim and hub. Everything is derived from the look's parameters
// and seed, so a look paints the same on every run.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "scene/art/ArtMath.h"
#include "scene/art/WheelLook.h"

namespace scene::art {

using engine::Color;

namespace {

// The order must match kPatterns in KindsOf, which casts an index in that list to this type:
// "stripes" is entry 4 and becomes Pattern(4), Stripes. A new pattern goes at the same place in
// both.
enum class Pattern { Rings, Cracks, Spokes, Bullseye, Stripes, Checker, Dots, Petals, Star, Spiral, Swirl };
// Tied to the order of kBases in the same way.
enum class Base { Wood, Stone, Metal, Paint };

/// The look's names turned into enumerations once, so the per-pixel code compares numbers.
struct Kinds {
    Base base = Base::Wood;
    Pattern pattern = Pattern::Rings;
    bool studs = false, band = false;
    bool boltHub = false, gemHub = false, knotHub = false;
};

Kinds KindsOf(const WheelLook& look) {
    Kinds k;
    static const char* const kPatterns[] = {"rings", "cracks",  "spokes", "bullseye", "stripes", "checker",
                                            "dots",  "petals", "star",   "spiral",   "swirl"};
    static const char* const kBases[] = {"wood", "stone", "metal", "paint"};
    for (int i = 0; i < int(std::size(kPatterns)); ++i)
        if (look.pattern == kPatterns[i]) k.pattern = Pattern(i);
    for (int i = 0; i < int(std::size(kBases)); ++i)
        if (look.base == kBases[i]) k.base = Base(i);
    k.studs = look.rimStyle == "studs";
    k.band = look.rimStyle == "band";
    k.boltHub = look.hub == "bolt";
    k.gemHub = look.hub == "gem";
    k.knotHub = look.hub == "knot";
    return k;
}

// Each crack is sampled at 513 radii, both ends included, so a pixel looks its angle up instead of
// computing a sine and noise.
constexpr int kCrackSteps = 512;

struct Crack {
    float angle;      ///< radians, where it meets the rim
    float inner;      ///< radius where it ends, 0..1
    float width;      ///< at the rim, in radius units
    float wobble, phase;
    std::vector<float> path;   ///< the crack's angle at radius i / kCrackSteps
};

// Draws the cracks from one generator seeded by the look. The order of the draws is part of the
// picture: one more or one fewer Range call shifts the values of all that follow.
std::vector<Crack> MakeCracks(const WheelLook& look) {
    engine::Random rng(look.seed * 977u + 5u);
    std::vector<Crack> out;
    out.reserve(std::size_t(std::max(look.cracks, 0)));
    const bool bold = look.pattern == "cracks";
    for (int i = 0; i < look.cracks; ++i) {
        Crack c;
        // Each crack gets an equal sector and is aimed at its middle 70%. With 5 cracks a sector
        // is 72 degrees, so crack 0 lies between 10.8 and 61.2 degrees, and neighbours are at
        // least 21.6 degrees apart before the wobble.
        c.angle = (float(i) + rng.Range(0.15f, 0.85f)) * 2 * kPi / float(std::max(look.cracks, 1));
        c.inner = bold ? rng.Range(0.1f, 0.45f) : rng.Range(0.45f, 0.75f);
        c.width = bold ? rng.Range(0.018f, 0.03f) : rng.Range(0.008f, 0.014f);
        c.wobble = rng.Range(0.04f, 0.09f);
        c.phase = rng.Range(0.0f, 6.28f);
        const ValueNoise noise(look.seed);
        c.path.reserve(kCrackSteps + 1);
        for (int k = 0; k <= kCrackSteps; ++k) {
            const float r = float(k) / kCrackSteps;
            // The phase also picks where the noise is read, so cracks sharing one noise field
            // still bend differently. The angle is left unwrapped and may exceed pi; AngleDiff
            // allows for that when a pixel is compared.
            c.path.push_back(c.angle + std::sin(r * 9 + c.phase) * c.wobble + (noise.At(r * 14, c.phase) - 0.5f) * 0.06f);
        }
        out.push_back(std::move(c));
    }
    return out;
}

// The shortest signed turn from b to a, within -pi..pi. fmod leaves less than a full turn either
// way, so one correction is enough: 3.0 and -3.0 differ by 6.0, which becomes about -0.28.
float AngleDiff(float a, float b) {
    float d = std::fmod(a - b, 2 * kPi);
    if (d > kPi) d -= 2 * kPi;
    if (d < -kPi) d += 2 * kPi;
    return d;
}

/// Anti-aliased inside-ness of a signed distance (negative inside), `px` one pixel.
float Soft(float d, float px) { return Clamp01(0.5f - d / px); }

/// Coverage of the look's pattern at (u, v) in -1..1.
float PatternMask(const WheelLook& look, const Kinds& kind, float u, float v, float r, float th, float px,
                  const ValueNoise& noise) {
    const Pattern p = kind.pattern;
    const float inner = 1 - look.rimWidth - 0.04f;   // patterns stop short of the rim
    if (r > inner + px) return 0;
    const float clip = Soft(r - inner, px);
    const float n = look.ringCount;
    if (p == Pattern::Rings && kind.base != Base::Wood) {
        const float f = Fract(r * n);
        // The line takes up 12% of a ring's period. The distance is measured in doubled periods,
        // so one pixel is px * n * 2 in the same unit; bullseye and stripes scale px for the same
        // reason.
        return clip * Soft(std::abs(f - 0.5f) * 2 - 0.12f, px * n * 2);
    }
    if (p == Pattern::Spokes) {
        const int count = 8;
        // The angle to the nearest spoke, 45 degrees apart. Times r it becomes a length, so the
        // half-width can be given in radius units: 0.04 at r = 0.5.
        const float sector = AngleDiff(th, std::round(th / (2 * kPi / count)) * (2 * kPi / count));
        const float d = std::abs(sector) * r - (0.025f + 0.03f * r);
        return clip * Soft(d, px) * Smooth(0.14f, 0.18f, r);
    }
    if (p == Pattern::Bullseye) {
        const float f = Fract(r * n * 0.5f);
        return clip * Soft(std::abs(f - 0.5f) - 0.25f, px * n * 0.5f);
    }
    if (p == Pattern::Stripes) {
        const float f = Fract(v * n * 0.5f + 0.25f);
        return clip * Soft(std::abs(f - 0.5f) - 0.25f, px * n * 0.5f);
    }
    if (p == Pattern::Checker) {
        const int ring = int(r * n * 0.5f);
        // Twelve sectors, an even number, so the cells still alternate where the angle wraps from
        // pi to -pi and sector 11 meets sector 0.
        const float sector = (th + kPi) / (2 * kPi / 12);
        const int s = int(sector);
        const float edge = std::min(Fract(sector), 1 - Fract(sector)) * (2 * kPi / 12) * r;
        const float redge = std::min(Fract(r * n * 0.5f), 1 - Fract(r * n * 0.5f)) / (n * 0.5f);
        const float a = Soft(-std::min(edge, redge), px);
        return (ring + s) % 2 == 0 ? clip * a : 0.0f;
    }
    if (p == Pattern::Dots) {
        float best = 1e9f;
        for (int ring = 1; ring <= 3; ++ring) {
            // Rings of 6, 12 and 18 dots at radii 0.24, 0.48 and 0.72 keep the spacing along each
            // ring equal, about 0.25. Just the dot nearest in angle is measured on each ring,
            // three distances instead of 36.
            const float rr = 0.24f * ring;
            const int count = 6 * ring;
            const float step = 2 * kPi / count;
            const float off = ring % 2 ? 0.0f : step * 0.5f;
            const float nearest = std::round((th - off) / step) * step + off;
            best = std::min(best, std::hypot(u - rr * std::cos(nearest), v - rr * std::sin(nearest)) - 0.065f);
        }
        best = std::min(best, r - 0.08f);
        return clip * Soft(best, px);
    }
    if (p == Pattern::Petals) {
        const float petal = 0.82f * std::pow(std::abs(std::cos(3.0f * th)), 0.6f);
        const float core = 0.16f;
        return clip * std::max(Soft(r - petal, px * 2) * Smooth(core - px, core + px, r) * 0.85f, 0.0f);
    }
    if (p == Pattern::Star) {
        // k is the angle to the nearest of five points, from 0 at a point to pi / 5 in a notch,
        // where the edge has dropped from 0.78 to about 0.33. The quarter turn aims one point at v
        // = -1.
        const float k = std::abs(AngleDiff(th + kPi / 2, std::round((th + kPi / 2) / (2 * kPi / 5)) * (2 * kPi / 5)));
        const float edge = 0.78f * (1 - 0.58f * k / (kPi / 5));
        return clip * Soft(r - edge, px * 2);
    }
    if (p == Pattern::Spiral) {
        // The number of arms, 3, must stay whole: the angle jumps by a full turn at pi, which
        // moves the phase by 3 periods and so leaves the fraction unchanged.
        const float f = Fract(th / (2 * kPi) * 3 + r * 1.6f);
        return clip * Soft(std::abs(f - 0.5f) - 0.22f, px * 4) * Smooth(0.06f, 0.12f, r);
    }
    if (p == Pattern::Swirl) {
        const float w = noise.Fbm(u * 2.5f + 3, v * 2.5f + 1, 3);
        const float f = Fract(r * n * 0.5f + w * 1.8f);
        return clip * Soft(std::abs(f - 0.5f) - 0.2f, px * n);
    }
    // Reached by Cracks, which FaceTexture draws from the crack paths, and by Rings on wood, whose
    // rings are part of BaseColour.
    return 0;
}

Color BaseColour(const WheelLook& look, const Kinds& kind, float u, float v, float r, float th, const ValueNoise& noise) {
    if (kind.base == Base::Wood) {
        const float bend = (noise.Fbm(u * 2.2f + 7, v * 2.2f + 3, 2) - 0.5f) * 0.1f;
        const float rr = std::max(r + bend * std::min(1.0f, r * 3), 0.0f);
        const float t = Fract(rr * look.ringCount);
        Color c = Mix(look.light, look.mid, Smooth(0.15f, 0.85f, t) * 0.75f);
        // Taking the distance to the nearer end of the period draws the line on both sides of a
        // ring's border, so it does not break where t wraps from 1 to 0.
        const float ringLine = 1.0f - Smooth(0.0f, 0.1f, std::min(t, 1 - t));
        c = Mix(c, look.dark, ringLine * 0.7f);
        const float streak = noise.Fbm(th * 38.0f / kPi + 50, rr * 3.0f, 2);
        c = Scale(c, 1.0f + (streak - 0.5f) * 0.22f);
        c = Scale(c, 0.94f + noise.At(u * 3 + 11, v * 3 + 5) * 0.12f);
        return Mix(look.dark, c, Smooth(0.012f, 0.035f, r));
    }
    if (kind.base == Base::Stone) {
        const float m = noise.Fbm(u * 3.5f + 2, v * 3.5f + 9, 4);
        Color c = Mix(look.dark, look.light, Smooth(0.2f, 0.8f, m));
        c = Mix(c, look.mid, 0.35f);
        const float speck = noise.Hash(int((u + 1) * 140), int((v + 1) * 140));
        if (speck > 0.93f) c = Scale(c, 1.18f);
        else if (speck < 0.06f) c = Scale(c, 0.8f);
        return c;
    }
    if (kind.base == Base::Metal) {
        // Spun metal: fine concentric brushing and a broad sheen that turns round the disc.
        const float brush = noise.At(r * 260, th * 3 + 0.5f);
        Color c = Mix(look.mid, look.light, 0.35f + (brush - 0.5f) * 0.35f);
        // The eighth power narrows the sheen to two opposite beams, at 0.7 radians and half a turn
        // on. It fades out near the centre, where the beams would pinch to a point.
        const float sheen = std::pow(std::abs(std::cos(th - 0.7f)), 8.0f);
        return Mix(c, look.light, 0.45f * sheen * Smooth(0.1f, 0.5f, r));
    }
    // paint: a flat coat, lighter at the middle, with a faint brush texture.
    Color c = Mix(look.light, look.mid, 0.12f * Smooth(0.0f, 1.0f, r));
    return Scale(c, 0.97f + noise.At(u * 40, v * 6) * 0.05f);
}

}  // namespace

engine::TexturePtr WheelArtLibrary::FaceTexture(const WheelLook& look, int size, int threads,
                                                const std::atomic<bool>* cancel) {
    size = std::max(size, 16);
    auto tex = std::make_shared<engine::Texture>(size, size);
    tex->wrap = engine::TextureWrap::Clamp;
    const ValueNoise noise(look.seed);
    const auto cracks = MakeCracks(look);
    const float px = 2.0f / size;
    const float rimIn = 1 - look.rimWidth;
    const Kinds kind = KindsOf(look);
    const bool glowingCracks = kind.pattern == Pattern::Cracks;
    // Rows are independent: a few threads paint interleaved rows of the same picture (each
    // writes only its own rows), joined before the texture is handed out. Every pixel depends
    // only on its position and the look, so any number of threads paints the same picture.
    const auto paintRows = [&](int first, int step) {
        for (int y = first; y < size; y += step) {
            // Polled once a row. Relaxed order is enough because the flag guards no data; a
            // half-painted texture is discarded after the join.
            if (cancel && cancel->load(std::memory_order_relaxed)) return;
            for (int x = 0; x < size; ++x) {
                const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
                const float r = std::sqrt(u * u + v * v);
                if (r > 1.03f) {   // outside the disc: only ever sampled by the rim wall's edge
                    tex->SetPixel(x, y, WithAlpha(look.rim, 1));
                    continue;
                }
                const float th = std::atan2(v, u);
                Color c = BaseColour(look, kind, u, v, r, th, noise);
                const float pm = PatternMask(look, kind, u, v, r, th, px, noise);
                if (pm > 0) c = Mix(c, look.ink, pm * (kind.base == Base::Paint ? 1.0f : 0.85f));

                // Cracks run in from the rim, narrowing as they go.
                for (const Crack& k : cracks) {
                    // A crack runs 0.02 past the rim's inner edge so that no gap shows there; the
                    // rim band painted afterwards covers the excess.
                    if (r < k.inner || r > rimIn + 0.02f) continue;
                    // The min keeps an r just above 1 from reading past the last entry, 512.
                    const float a = k.path[std::size_t(std::min(r, 1.0f) * kCrackSteps)];
                    const float d = std::abs(AngleDiff(th, a)) * r;
                    const float w = k.width * Smooth(k.inner, k.inner + 0.35f, r);
                    const float m = Soft(d - w * 0.5f, px);
                    if (m > 0) c = Mix(c, glowingCracks ? look.ink : Scale(look.dark, 0.55f), m * 0.92f);
                }

                // Soft darkening towards the rim, then the rim band with a dark groove inside it.
                c = Scale(c, 1 - 0.12f * Smooth(0.55f, rimIn, r));
                const float band = Smooth(rimIn - px, rimIn + px, r);
                if (band > 0) {
                    Color rc = look.rim;
                    // Brightest at -2.3 radians, towards negative u and v, the side on which the
                    // stud and hub highlights also sit, so the light seems to come from one
                    // direction.
                    const float lit = 0.5f + 0.5f * std::cos(th + 2.3f);
                    rc = Scale(rc, 0.9f + 0.2f * lit);
                    if (kind.base == Base::Wood) rc = Scale(rc, 0.94f + noise.At(th * 30, r * 10) * 0.12f);
                    c = Mix(c, rc, band);
                }
                const float groove = 1 - Smooth(0.0f, px * 2.5f, std::abs(r - rimIn));
                c = Scale(c, 1 - 0.35f * groove);
                if (kind.band) {
                    const float ring = 1 - Smooth(0.008f, 0.008f + px, std::abs(r - (rimIn - 0.035f)));
                    c = Mix(c, look.stud, ring);
                } else if (kind.studs) {
                    const int count = 16;
                    const float step = 2 * kPi / count;
                    // Rounding finds the nearest stud without looping over all sixteen. At the
                    // default rim width of 0.07 its centre lies at 0.965 and its radius is 0.021,
                    // which keeps it inside the rim.
                    const float nearest = std::round(th / step) * step;
                    const float rs = 1 - look.rimWidth * 0.5f;
                    const float sx = u - rs * std::cos(nearest), sy = v - rs * std::sin(nearest);
                    const float d = std::hypot(sx, sy);
                    const float sr = look.rimWidth * 0.3f;
                    const float m = Soft(d - sr, px);
                    if (m > 0) {
                        const float hl = Clamp01(1 - std::hypot(sx + sr * 0.35f, sy + sr * 0.35f) / sr);
                        c = Mix(c, Mix(Scale(look.stud, 0.75f), Color(1, 1, 1, 1), hl * 0.7f), m);
                    }
                }
                // Hub at the centre.
                if (kind.boltHub || kind.gemHub) {
                    const float hr = kind.boltHub ? 0.1f : 0.085f;
                    const float m = Soft(r - hr, px);
                    if (m > 0) {
                        const Color metal = kind.boltHub ? look.stud : look.ink;
                        const float hl = Clamp01(1 - std::hypot(u + hr * 0.35f, v + hr * 0.35f) / hr);
                        Color hc = Mix(Scale(metal, 0.7f), Color(1, 1, 1, 1), hl * hl * 0.8f);
                        hc = Scale(hc, 1 - 0.3f * (1 - Smooth(0.0f, px * 2, std::abs(r - hr * 0.98f))));
                        c = Mix(c, hc, m);
                    }
                } else if (kind.knotHub) {
                    const float m = 1 - Smooth(0.02f, 0.05f, r);
                    c = Mix(c, Scale(look.dark, 0.7f), m);
                }
                c.a = 1;
                tex->SetPixel(x, y, c);
            }
        }
    };
    // hardware_concurrency may report 0, which the clamp turns into 1.
    if (threads <= 0) threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> workers;
    // The calling thread paints share 0 itself, so with threads = 1 none are started and a face
    // painted ahead stays on its own worker.
    for (int t = 1; t < threads; ++t) workers.emplace_back(paintRows, t, threads);
    paintRows(0, threads);
    for (std::thread& w : workers) w.join();
    // Checked after the join, so no worker still writes to the texture when it is dropped. A flag
    // raised after the last row also gives nullptr, though the picture is whole.
    if (cancel && cancel->load(std::memory_order_relaxed)) return nullptr;
    tex->MarkChanged();
    return tex;
}

}  // namespace scene::art
