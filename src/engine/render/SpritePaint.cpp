/*
 * Draws each shape by handing Shape a signed-distance function and a bounding box; Shape turns
 * distance into coverage at pixel centres and passes covered pixels to Blend. Blend composites the
 * colour or, in erase mode, lowers the alpha already stored, so the order of calls decides the
 * picture. ShadeVertical bypasses this path and rescales stored colours, so it has to follow the
 * shapes it shades.
 */
#include "engine/render/SpritePaint.h"

#include <cmath>

namespace engine {

namespace {


// Clamping t to 0..1 measures from an endpoint once p lies past it, which gives Line its round
// caps. A zero-length segment uses t = 0 instead of dividing by zero.
float SegmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

void Bounds(const std::vector<Vec2>& pts, float pad, Vec2& lo, Vec2& hi) {
    lo = hi = pts.empty() ? Vec2(0) : pts[0];
    for (const Vec2& p : pts) { lo = glm::min(lo, p); hi = glm::max(hi, p); }
    lo -= Vec2(pad);
    hi += Vec2(pad);
}

}  // namespace

float PolygonDistance(const std::vector<Vec2>& poly, const Vec2& p) {
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 &a = poly[i], &b = poly[j];
        d = std::min(d, SegmentDistance(p, a, b));
        // Even-odd test with a ray towards +x. The y comparisons differ just for edges crossing
        // the ray's height, so horizontal edges never reach the division.
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

void SpriteCanvas::Blend(int x, int y, const Color& c, float coverage) {
    std::uint8_t* p = px_ + (static_cast<std::size_t>(y) * w_ + x) * 4;
    const float a = c.a * coverage;
    const float da = p[3] / 255.0f;
    // Erasing ignores the colour's RGB and leaves the stored RGB alone; c.a still sets the
    // strength.
    if (erase_) {
        p[3] = static_cast<std::uint8_t>(std::lround(da * (1 - a) * 255));
        return;
    }
    // Source-over for straight alpha: mix divides by the resulting alpha oa, hence the exit at
    // zero. Half-covered opaque white over opaque black gives oa = 1 and stores 128.
    const float oa = a + da * (1 - a);
    if (oa <= 0) return;
    const auto mix = [&](std::uint8_t dst, float src) {
        const float v = (src * a + dst / 255.0f * da * (1 - a)) / oa;
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

void SpriteCanvas::Circle(const Vec2& c, float r, const Color& col) {
    Shape([&](const Vec2& p) { return glm::length(p - c) - r; }, col, c - Vec2(r), c + Vec2(r));
}

void SpriteCanvas::Ring(const Vec2& c, float r, float t, const Color& col) {
    Shape([&](const Vec2& p) { return std::abs(glm::length(p - c) - r) - t * 0.5f; }, col, c - Vec2(r + t),
          c + Vec2(r + t));
}

void SpriteCanvas::RoundRect(const Vec2& mn, const Vec2& mx, float radius, const Color& col) {
    const Vec2 centre = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
    // A radius above half the shorter side would turn the inner box inside out; capping it yields
    // a capsule.
    radius = std::min({radius, half.x, half.y});
    Shape(
        [&](const Vec2& p) {
            // q is measured from the corner's arc centre: positive parts give the distance
            // outside, the min term the depth inside.
            const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
            return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
        },
        col, mn, mx);
}

void SpriteCanvas::Line(const Vec2& a, const Vec2& b, float t, const Color& col) {
    Shape([&](const Vec2& p) { return SegmentDistance(p, a, b) - t * 0.5f; }, col, glm::min(a, b) - Vec2(t),
          glm::max(a, b) + Vec2(t));
}

void SpriteCanvas::Polygon(const std::vector<Vec2>& pts, const Color& col) {
    if (pts.size() < 3) return;
    Vec2 lo, hi;
    Bounds(pts, 1, lo, hi);
    Shape([&](const Vec2& p) { return PolygonDistance(pts, p); }, col, lo, hi);
}

void SpriteCanvas::PolygonOutline(const std::vector<Vec2>& pts, float t, const Color& col) {
    if (pts.size() < 2) return;
    Vec2 lo, hi;
    Bounds(pts, t, lo, hi);
    Shape([&](const Vec2& p) { return std::abs(PolygonDistance(pts, p)) - t * 0.5f; }, col, lo, hi);
}

void SpriteCanvas::ShadeVertical(float top, float bottom) {
    for (int y = 0; y < h_; ++y) {
        // A one-row canvas uses top, avoiding division by zero.
        const float k = top + (bottom - top) * (h_ > 1 ? float(y) / (h_ - 1) : 0.0f);
        for (int x = 0; x < w_; ++x) {
            std::uint8_t* p = px_ + (static_cast<std::size_t>(y) * w_ + x) * 4;
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(p[i] * k, 0.0f, 255.0f));
        }
    }
}

void SpriteCanvas::Star(const Vec2& c, float outer, float inner, const Color& col) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which is up because y runs down, then alternates outer and inner
        // points every 36 degrees.
        const float a = -kPi / 2 + i * kPi / 5;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    Polygon(pts, col);
}

void SpriteCanvas::Arc(const Vec2& centre, float r, float t, float from, float to, const Color& col) {
    Shape(
        [&](const Vec2& p) {
            const Vec2 d = p - centre;
            // Raised by full turns to at least from: for an arc from pi to 2 pi, straight up is
            // -pi/2 and becomes 1.5 pi, inside the range.
            float a = std::atan2(d.y, d.x);
            while (a < from) a += 2 * kPi;
            const float ringD = std::abs(glm::length(d) - r) - t * 0.5f;
            if (a <= to) return ringD;
            // Outside the angular range: distance to the nearer round end cap.
            const Vec2 e0 = centre + Vec2(std::cos(from), std::sin(from)) * r;
            const Vec2 e1 = centre + Vec2(std::cos(to), std::sin(to)) * r;
            return std::min(glm::length(p - e0), glm::length(p - e1)) - t * 0.5f;
        },
        col, centre - Vec2(r + t), centre + Vec2(r + t));
}

}  // namespace engine
