#pragma once
// A small CPU rasteriser for generated icons: anti-aliased polygon coverage masks (exact across
// each pixel row, four samples down it), distance-to-outline bands for outlines and halos, and
// "over" compositing into a float image that is written out as straight RGBA8. Cheaper than a
// per-pixel signed distance for large shapes, so that dozens of icons paint quickly at start.
// Coordinates are pixels, (0, 0) the top-left corner, y down. Any thread (one raster each).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace scene::art {

/// Coverage 0..1 per pixel, row-major.
using Mask = std::vector<float>;

class IconRaster {
public:
    IconRaster(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    /// Coverage of a filled polygon (either winding; even-odd fill).
    Mask Fill(const std::vector<engine::Vec2>& polygon) const;
    /// Distance in pixels from each pixel centre to the nearest edge of any polygon in `polys`,
    /// computed up to `reach` (pixels farther away read `reach`).
    std::vector<float> EdgeDistance(const std::vector<std::vector<engine::Vec2>>& polys, float reach) const;
    /// `mask` grown outwards by `radius` pixels (anti-aliased), using a distance from EdgeDistance
    /// computed with a reach of at least radius + 1.
    Mask Grow(const Mask& mask, const std::vector<float>& distance, float radius) const;
    /// A blurred copy (three box passes of `radius` pixels: close to a Gaussian).
    Mask Blur(const Mask& mask, int radius) const;
    /// `mask` moved by whole pixels.
    Mask Shift(const Mask& mask, int dx, int dy) const;

    /// Paints `color` over the image where `mask` covers, scaled by `opacity`.
    void Paint(const Mask& mask, const engine::Color& color, float opacity = 1);
    /// As Paint, the colour of each pixel given by `shader` (called with the pixel centre, only
    /// where the mask covers).
    void Paint(const Mask& mask, const std::function<engine::Color(const engine::Vec2&)>& shader, float opacity = 1);

    /// Writes the image as straight (not premultiplied) RGBA8, row 0 at the top.
    void Store(std::uint8_t* rgba) const;

private:
    int w_, h_;
    std::vector<float> px_;   ///< premultiplied RGBA floats
};

}  // namespace scene::art
