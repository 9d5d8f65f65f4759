#pragma once
// Anti-aliased 2D painting on the CPU for generated sprites (UI icons, knife icons). Shapes are
// signed-distance based: each pixel's coverage is how far inside the shape its centre is, so edges
// are smooth at any size. Coordinates are pixels with (0, 0) the top-left corner of the sprite and
// y pointing down. Colours are straight (not premultiplied) RGBA. Any thread (one canvas each).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SpriteCanvas {
public:
    /// Paints into `pixels` (RGBA8, `width` × `height`, row 0 at the top); not owned.
    SpriteCanvas(std::uint8_t* pixels, int width, int height) : px_(pixels), w_(width), h_(height) {}

    int width() const { return w_; }
    int height() const { return h_; }

    /// Blend mode of the next shapes: paint over, or cut out (reduce alpha where the shape is).
    void SetErase(bool erase) { erase_ = erase; }

    void Circle(const Vec2& centre, float radius, const Color& c);
    void Ring(const Vec2& centre, float radius, float thickness, const Color& c);
    /// Rectangle from `min` to `max` with rounded corners of `radius`.
    void RoundRect(const Vec2& min, const Vec2& max, float radius, const Color& c);
    /// A line from a to b with round caps, `thickness` wide.
    void Line(const Vec2& a, const Vec2& b, float thickness, const Color& c);
    /// A filled simple polygon (either winding, concave allowed).
    void Polygon(const std::vector<Vec2>& points, const Color& c);
    /// The outline of a polygon, `thickness` wide, centred on its edges.
    void PolygonOutline(const std::vector<Vec2>& points, float thickness, const Color& c);
    /// Vertical gradient from `top` to `bottom` colour over the shape already painted: scales the
    /// colour of every pixel by the gradient (alpha kept).
    void ShadeVertical(float topFactor, float bottomFactor);
    /// A five-pointed star.
    void Star(const Vec2& centre, float outer, float inner, const Color& c);
    /// An arc of a ring of `radius` and `thickness` with round ends, from angle `from` to `to`
    /// (radians; y runs down, so increasing angles turn clockwise on screen; to >= from).
    void Arc(const Vec2& centre, float radius, float thickness, float from, float to, const Color& c);

    /// A generic shape: coverage from a signed distance in pixels (negative inside).
    template <class Sdf>
    void Shape(const Sdf& sdf, const Color& c, const Vec2& min, const Vec2& max) {
        const int x0 = std::max(0, int(min.x) - 1), y0 = std::max(0, int(min.y) - 1);
        const int x1 = std::min(w_ - 1, int(max.x) + 1), y1 = std::min(h_ - 1, int(max.y) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = sdf(Vec2(x + 0.5f, y + 0.5f));
                const float cov = d <= -0.5f ? 1.0f : d >= 0.5f ? 0.0f : 0.5f - d;
                if (cov > 0) Blend(x, y, c, cov);
            }
    }

private:
    void Blend(int x, int y, const Color& c, float coverage);
    std::uint8_t* px_;
    int w_, h_;
    bool erase_ = false;
};

/// Signed distance from `p` to a polygon (negative inside), pixels.
float PolygonDistance(const std::vector<Vec2>& poly, const Vec2& p);

}  // namespace engine
