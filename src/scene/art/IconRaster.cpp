/*
 * A small software rasteriser. Polygons become coverage masks with one float per pixel, row by
 * row; masks can be grown, blurred and shifted; Paint then lays colours through them onto an
 * internal float image, each call over the earlier ones. That image is premultiplied RGBA and
 * starts transparent, and Store converts it to straight 8-bit RGBA. Masks passed in must match the
 * raster's width and height.
 */
#include "scene/art/IconRaster.h"

#include <algorithm>
#include <cmath>

namespace scene::art {

using engine::Vec2;

// A size below 1 becomes 1. px_ is sized from w_ and h_, so both must be declared before it in the
// class.
IconRaster::IconRaster(int width, int height)
    : w_(std::max(width, 1)), h_(std::max(height, 1)), px_(std::size_t(w_) * h_ * 4, 0.0f) {}

// Adds up the exact horizontal overlap on four sub-rows per pixel row. Crossings are paired by the
// even-odd rule, so where an outline overlaps itself twice the area is left empty.
Mask IconRaster::Fill(const std::vector<Vec2>& poly) const {
    Mask m(std::size_t(w_) * h_, 0.0f);
    if (poly.size() < 3) return m;
    constexpr int kSub = 4;
    std::vector<float> xs;
    float ylo = poly[0].y, yhi = poly[0].y;
    for (const Vec2& p : poly) {
        ylo = std::min(ylo, p.y);
        yhi = std::max(yhi, p.y);
    }
    const int row0 = std::max(0, int(std::floor(ylo))), row1 = std::min(h_ - 1, int(std::ceil(yhi)));
    for (int row = row0; row <= row1; ++row) {
        float* line = &m[std::size_t(row) * w_];
        for (int sub = 0; sub < kSub; ++sub) {
            const float y = row + (sub + 0.5f) / kSub;
            xs.clear();
            for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                const Vec2 &a = poly[i], &b = poly[j];
                // The half-open test skips horizontal edges, so the division is never by zero, and
                // counts a vertex the outline passes through once, which keeps the crossings in
                // pairs.
                if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
                const float x0 = std::clamp(xs[k], 0.0f, float(w_)), x1 = std::clamp(xs[k + 1], 0.0f, float(w_));
                if (x1 <= x0) continue;
                const int c0 = int(x0), c1 = std::min(int(x1), w_ - 1);
                for (int c = c0; c <= c1; ++c) {
                    // A span from x 2.25 to 4.5 gives 0.75 to pixel 2, 1 to pixel 3 and 0.5 to
                    // pixel 4, each then divided by kSub.
                    const float overlap = std::min(x1, float(c + 1)) - std::max(x0, float(c));
                    if (overlap > 0) line[c] += overlap / kSub;
                }
            }
        }
        for (int c = 0; c < w_; ++c) line[c] = std::min(line[c], 1.0f);
    }
    return m;
}

// Gives the unsigned distance from each pixel centre to the nearest edge, capped at `reach`. Only
// the box around an edge, widened by `reach`, is visited, since pixels beyond it could not get
// below the cap.
std::vector<float> IconRaster::EdgeDistance(const std::vector<std::vector<Vec2>>& polys, float reach) const {
    std::vector<float> d(std::size_t(w_) * h_, reach);
    for (const auto& poly : polys) {
        for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const Vec2 a = poly[j], b = poly[i];
            const int x0 = std::max(0, int(std::floor(std::min(a.x, b.x) - reach)));
            const int x1 = std::min(w_ - 1, int(std::ceil(std::max(a.x, b.x) + reach)));
            const int y0 = std::max(0, int(std::floor(std::min(a.y, b.y) - reach)));
            const int y1 = std::min(h_ - 1, int(std::ceil(std::max(a.y, b.y) + reach)));
            const Vec2 ab = b - a;
            const float len2 = glm::dot(ab, ab);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const Vec2 p(x + 0.5f, y + 0.5f);
                    // A repeated point makes an edge of length zero, which is measured as a point.
                    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                    float& cell = d[std::size_t(y) * w_ + x];
                    cell = std::min(cell, glm::length(p - (a + ab * t)));
                }
        }
    }
    return d;
}

// With radius 3, a distance up to 2.5 gives full coverage, 3 gives half and 3.5 or more none.
// `distance` must come from a reach of at least radius + 0.5; otherwise far pixels, which hold the
// cap, would be covered too.
Mask IconRaster::Grow(const Mask& mask, const std::vector<float>& distance, float radius) const {
    Mask out(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const float band = std::clamp(radius + 0.5f - distance[i], 0.0f, 1.0f);
        out[i] = std::max(mask[i], band);
    }
    return out;
}

// Three box blurs come close to a Gaussian. Each averages rows from a into b, then columns back
// into a; reads past the border repeat the edge pixel, so a full mask does not fade there.
Mask IconRaster::Blur(const Mask& mask, int radius) const {
    if (radius <= 0) return mask;
    Mask a = mask, b(mask.size());
    const float norm = 1.0f / (2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += a[std::size_t(y) * w_ + std::clamp(x + k, 0, w_ - 1)];
                b[std::size_t(y) * w_ + x] = s * norm;
            }
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += b[std::size_t(std::clamp(y + k, 0, h_ - 1)) * w_ + x];
                a[std::size_t(y) * w_ + x] = s * norm;
            }
    }
    return a;
}

Mask IconRaster::Shift(const Mask& mask, int dx, int dy) const {
    Mask out(mask.size(), 0.0f);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Looks back from the target pixel: positive dx moves the mask right, and pixels whose
            // source lies outside stay 0.
            const int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_) out[std::size_t(y) * w_ + x] = mask[std::size_t(sy) * w_ + sx];
        }
    return out;
}

void IconRaster::Paint(const Mask& mask, const engine::Color& color, float opacity) {
    Paint(mask, [&](const Vec2&) { return color; }, opacity);
}

void IconRaster::Paint(const Mask& mask, const std::function<engine::Color(const Vec2&)>& shader, float opacity) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const std::size_t i = std::size_t(y) * w_ + x;
            const float cov = mask[i] * opacity;
            if (cov <= 0) continue;
            const engine::Color c = shader(Vec2(x + 0.5f, y + 0.5f));
            // The colour is premultiplied here: white at half coverage over an empty pixel stores
            // 0.5 in all four channels.
            const float a = std::clamp(c.a * cov, 0.0f, 1.0f);
            float* p = &px_[i * 4];
            p[0] = c.r * a + p[0] * (1 - a);
            p[1] = c.g * a + p[1] * (1 - a);
            p[2] = c.b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
}

void IconRaster::Store(std::uint8_t* rgba) const {
    for (std::size_t i = 0; i < std::size_t(w_) * h_; ++i) {
        const float* p = &px_[i * 4];
        const float a = std::clamp(p[3], 0.0f, 1.0f);
        for (int k = 0; k < 3; ++k) {
            // Divides the alpha back out, so that same pixel becomes 255, 255, 255, 128. Near-zero
            // alpha gives black instead of a division by zero.
            const float v = a > 1e-6f ? p[k] / a : 0.0f;
            rgba[i * 4 + k] = std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        }
        rgba[i * 4 + 3] = std::uint8_t(std::lround(a * 255));
    }
}

}  // namespace scene::art
