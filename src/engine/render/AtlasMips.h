#pragma once
// AtlasMips: the mip levels of a large RGBA8 image (the sprite atlas) that change when
// rectangles of its level 0 change, worked out without holding the large levels. Levels 1 to
// kKeptFrom - 1 (a third of the whole image's size together) are averaged afresh from level 0
// for each change, over the change and the few texels round it that their averages reach; only
// the small levels from kKeptFrom on (about 2 % of the image) are kept between changes. Every
// texel handed out is exactly what averaging the whole chain from level 0 gives, so the GPU
// copy a caller keeps up to date from them never differs from a chain built whole. No GL here;
// any one thread at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace engine {

/// Averages 2 × 2 texels of mip level `src` (`sw` × `sh`, RGBA8) into the texels [x0, x1] ×
/// [y0, y1] of the next level `dst` (`dw` wide); an odd size's last texel repeats the edge.
void Downsample(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dw, int x0, int y0, int x1, int y1);

class AtlasMips {
public:
    /// The first level kept between changes; the levels above it are made per change.
    static constexpr int kKeptFrom = 3;
    /// Tallest band of level 0 (rows) whose levels are made at once: a change as large as the
    /// whole image is worked through in bands, so its scratch stays small.
    static constexpr int kBandRows = 128;

    /// A rectangle of texels of one level, inclusive.
    struct Rect {
        int x0, y0, x1, y1;
    };
    /// Receives the texels of `rect` at `level` (>= 1): `texels` points at its first texel, and
    /// rows are `rowLength` texels apart. The pointer is good only during the call.
    using Upload = std::function<void(int level, const Rect& rect, const std::uint8_t* texels, int rowLength)>;

    /// Starts over for an image of `width` × `height` texels whose every texel is zero (so are
    /// all its levels), as a freshly made texture with nothing uploaded yet holds.
    void Reset(int width, int height);
    /// Frees the kept levels: Update then needs a Reset first.
    void Release();
    /// Mip levels of the image, counting level 0 (1 for a 1 × 1 image).
    int levels() const { return levels_; }
    /// Bytes held between updates: the kept levels and the scratch of the last band.
    std::size_t heldBytes() const;
    /// Merges rectangles that touch along a whole side (neighbours on a shelf, whole shelves),
    /// so that fewer, larger rectangles cover the same texels.
    static void MergeTouching(std::vector<Rect>& rects);

    /// After the rectangles `changed` of level 0 (`image`, width × height texels of 4 bytes, row
    /// 0 at the top, rows `rowLength` texels apart: 0 for `width`) changed, hands `upload` the texels at every level from 1 that may have changed
    /// with them: at each level the rectangle under the change and one texel more round it
    /// (filtering at a sprite's edge reaches half a texel out). A texel may come more than
    /// once (rectangles that meet), always with the same value.
    /// With `keptToo` false the kept levels are brought up to date but not handed out (a
    /// caller that has every kept level already, from UploadKept of a complete chain).
    void Update(const std::uint8_t* image, std::span<const Rect> changed, const Upload& upload, int rowLength = 0,
                bool keptToo = true);
    /// Hands `upload` every kept level whole (one rectangle a level).
    void UploadKept(const Upload& upload) const;

private:
    struct Size {
        int w, h;
    };
    Size LevelSize(int level) const;
    /// The texels of `level` under the change `r` of the level above, one more round it.
    Rect Under(const Rect& r, int level) const;
    /// The texels of `level` - 1 that averaging the texels `r` of `level` reads.
    Rect Source(const Rect& r, int level) const;
    /// Works out the made levels of the band `band` (level 0) and writes the first kept level
    /// over it into the kept chain.
    void MakeBand(const std::uint8_t* image, const Rect& band, const Upload& upload);

    struct FreeDeleter {
        void operator()(std::uint8_t* p) const;
    };
    int width_ = 0, height_ = 0, levels_ = 0;
    int imageRow_ = 0;   ///< level 0's row length in texels during an Update
    /// Levels kKeptFrom.. (index 0 is kKeptFrom), zeroed by calloc at Reset.
    std::vector<std::unique_ptr<std::uint8_t, FreeDeleter>> kept_;
    std::vector<std::uint8_t> scratch_[kKeptFrom];   ///< the made levels of a band (index = level)
};

}  // namespace engine
