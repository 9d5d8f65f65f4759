#pragma once
// The smaller mip levels of an RGBA8 image, averaged on the CPU (a software rasteriser draws
// glGenerateMipmap as passes over every level and makes the frame wait for them). Level 0 is the
// image itself and is not held here; levels 1.. are, zeroed when made, so texels no rectangle
// has reached stay zero and their pages untouched. Any thread; one thread at a time per chain.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Texels [x0, x1] × [y0, y1] of one level (inclusive).
struct TexelRect {
    int x0, y0, x1, y1;
};

/// Averages 2 × 2 texels of mip level `src` (`sw` × `sh`, RGBA8) into the texels [x0, x1] ×
/// [y0, y1] of the next level `dst` (`dw` wide); an odd size's last texel repeats the edge.
void Downsample(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dw, int x0, int y0, int x1, int y1);

/// Merges rectangles that touch along a whole side (neighbours on a shelf, whole shelves), so
/// that fewer, larger rectangles cover the same texels.
void MergeTouching(std::vector<TexelRect>& rects);

class MipChain {
public:
    MipChain() = default;
    /// Levels 1.. of a `width` × `height` image (down to 1 × 1), zeroed.
    MipChain(int width, int height);

    /// Levels of a full chain of a `width` × `height` image, level 0 included.
    static int LevelCount(int width, int height);
    /// Levels including level 0 (the image); 0 for an empty chain.
    int levels() const { return levels_; }
    glm::ivec2 size(int level) const { return {std::max(1, width_ >> level), std::max(1, height_ >> level)}; }
    /// Texels of `level` (>= 1).
    std::uint8_t* level(int level) { return levelData_[std::size_t(level - 1)].get(); }
    const std::uint8_t* level(int level) const { return levelData_[std::size_t(level - 1)].get(); }

    /// The texels of the next level that a change of `r` (at a level of `below`'s double size)
    /// changes, and one more each side: filtering at a sprite's edge reaches half a texel out,
    /// into texels it shares with its neighbours.
    static TexelRect Below(const TexelRect& r, glm::ivec2 below);
    /// Averages again every level under the level-0 rectangles `rects` of `image` (the chain's
    /// level 0), level by level: a level's texels come from the level above, where the
    /// rectangles may meet.
    void Update(const std::uint8_t* image, std::vector<TexelRect> rects);

private:
    struct FreeDeleter {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    int width_ = 0, height_ = 0, levels_ = 0;
    std::vector<std::unique_ptr<std::uint8_t, FreeDeleter>> levelData_;
};

}  // namespace engine
