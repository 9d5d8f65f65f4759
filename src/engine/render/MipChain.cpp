/*
 * Averages an RGBA8 image down into its smaller levels on the CPU, redoing only the regions that
 * changed. Update carries each changed rectangle down the chain: Below maps it onto the next
 * level, then Downsample refills it from the level above. The image must therefore hold its new
 * texels before Update runs. MergeTouching is a separate step that callers can use to shorten the
 * rectangle list first.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <new>

namespace engine {

// The clamps matter once a side has shrunk to 1: for a source one row high, rows 0 and 1 both
// resolve to row 0, so nothing is read past the end.
void Downsample(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dw, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
        const std::uint8_t* a = src + std::size_t(std::min(2 * y, sh - 1)) * sw * 4;
        const std::uint8_t* b = src + std::size_t(std::min(2 * y + 1, sh - 1)) * sw * 4;
        std::uint8_t* out = dst + (std::size_t(y) * dw + x0) * 4;
        for (int x = x0; x <= x1; ++x, out += 4) {
            const int xa = std::min(2 * x, sw - 1) * 4, xb = std::min(2 * x + 1, sw - 1) * 4;
            // The + 2 rounds to nearest: 1 + 1 + 0 + 0 gives 4 >> 2 = 1. The largest sum, 4 * 255
            // + 2, still yields 255.
            for (int c = 0; c < 4; ++c) out[c] = std::uint8_t((a[xa + c] + a[xb + c] + b[xa + c] + b[xb + c] + 2) >> 2);
        }
    }
}

// Starts the scan again after each merge, because a grown rectangle may now match one that was
// compared earlier.
void MergeTouching(std::vector<TexelRect>& rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                TexelRect& a = rects[i];
                const TexelRect& b = rects[j];
                // Bounds are inclusive, hence the + 1: columns 0..3 and 4..7 touch. Equal rows
                // make the union an exact rectangle.
                const bool rows = a.y0 == b.y0 && a.y1 == b.y1 && std::max(a.x0, b.x0) <= std::min(a.x1, b.x1) + 1;
                const bool columns = a.x0 == b.x0 && a.x1 == b.x1 && std::max(a.y0, b.y0) <= std::min(a.y1, b.y1) + 1;
                if (!rows && !columns) continue;
                a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                // Erasing invalidates `b`, while `a` stays valid because i < j; `merged` ends both
                // loops before `b` is used again.
                rects.erase(rects.begin() + std::ptrdiff_t(j));
                merged = true;
            }
    }
}

// Halves the longer side until it is 1: 256 × 64 gives 9 levels, 5 × 3 gives 3 (5, 2, 1).
int MipChain::LevelCount(int width, int height) {
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

MipChain::MipChain(int width, int height) : width_(width), height_(height), levels_(LevelCount(width, height)) {
    for (int l = 1; l < levels_; ++l) {
        const glm::ivec2 s = size(l);
        // Memory from calloc must go back through free, which is what FreeDeleter does.
        levelData_.emplace_back(static_cast<std::uint8_t*>(std::calloc(std::size_t(s.x) * s.y, 4)));
        if (!levelData_.back()) throw std::bad_alloc();
    }
}

// Columns 10..13 halve to 5..6 and widen to 4..7, then are clamped to the level.
TexelRect MipChain::Below(const TexelRect& r, glm::ivec2 below) {
    return {std::max((r.x0 >> 1) - 1, 0), std::max((r.y0 >> 1) - 1, 0), std::min((r.x1 >> 1) + 1, below.x - 1),
            std::min((r.y1 >> 1) + 1, below.y - 1)};
}

// `rects` is a copy because each entry is overwritten with its rectangle on the next level.
void MipChain::Update(const std::uint8_t* image, std::vector<TexelRect> rects) {
    for (int l = 1; l < levels_; ++l) {
        const glm::ivec2 src = size(l - 1), dst = size(l);
        const std::uint8_t* above = l == 1 ? image : level(l - 1);
        for (TexelRect& r : rects) {
            r = Below(r, dst);
            Downsample(above, src.x, src.y, level(l), dst.x, r.x0, r.y0, r.x1, r.y1);
        }
    }
}

}  // namespace engine
