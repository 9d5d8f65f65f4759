/*
 * Turns changed rectangles of an image into the texels to upload at the mip levels below it.
 * Update cuts each rectangle into bands; MakeBand averages a band through scratch buffers, uploads
 * those levels and writes the first kept level. Update then carries the change down the remaining
 * kept levels, each averaged from the one before. Reset must come first, since it sets the sizes
 * and kept buffers the others rely on, and the image must already hold all its changes when Update
 * is called, because neighbouring bands read across each other's edges.
 */
#include "engine/render/AtlasMips.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <new>

namespace engine {

namespace {

using Rect = AtlasMips::Rect;

/// Downsample between buffers that each hold only a window of their level: `src` the texels
/// from (sx, sy) on, rows `srcRow` texels apart, of a level `sw` × `sh`; `dst` the texels from
/// (dx, dy) on, rows `dstRow` apart. Averages the texels `r` of the destination level.
void DownsampleWindow(const std::uint8_t* src, int sw, int sh, int sx, int sy, int srcRow, std::uint8_t* dst, int dx,
                      int dy, int dstRow, const Rect& r) {
    for (int y = r.y0; y <= r.y1; ++y) {
        // With sides halved by LevelSize the clamps matter once a side is down to 1 texel while
        // the other still shrinks: from 4 × 1 to 2 × 1, both source rows are row 0. Subtracting
        // `sy` turns a row of the level into a row of the window.
        const std::uint8_t* a = src + std::size_t(std::min(2 * y, sh - 1) - sy) * srcRow * 4;
        const std::uint8_t* b = src + std::size_t(std::min(2 * y + 1, sh - 1) - sy) * srcRow * 4;
        std::uint8_t* out = dst + (std::size_t(y - dy) * dstRow + (r.x0 - dx)) * 4;
        for (int x = r.x0; x <= r.x1; ++x, out += 4) {
            const int xa = (std::min(2 * x, sw - 1) - sx) * 4, xb = (std::min(2 * x + 1, sw - 1) - sx) * 4;
            // Adding 2 before the shift rounds to nearest: 10, 11, 11 and 11 sum to 43, and 45 >>
            // 2 gives 11 where 43 >> 2 would give 10.
            for (int c = 0; c < 4; ++c) out[c] = std::uint8_t((a[xa + c] + a[xb + c] + b[xa + c] + b[xb + c] + 2) >> 2);
        }
    }
}

Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

int Width(const Rect& r) { return r.x1 - r.x0 + 1; }
int Height(const Rect& r) { return r.y1 - r.y0 + 1; }

}  // namespace

void Downsample(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dw, int x0, int y0, int x1, int y1) {
    DownsampleWindow(src, sw, sh, 0, 0, sw, dst, 0, 0, dw, {x0, y0, x1, y1});
}

// Two rectangles merge only if they share both ends on one axis and touch or overlap on the other,
// so the union covers no texel that neither had. Ends are inclusive, hence the + 1: with equal
// rows, x 0..9 and 10..19 become 0..19, while 0..9 and 11..19 stay apart.
void AtlasMips::MergeTouching(std::vector<Rect>& rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                Rect& a = rects[i];
                const Rect& b = rects[j];
                const bool rows = a.y0 == b.y0 && a.y1 == b.y1 && std::max(a.x0, b.x0) <= std::min(a.x1, b.x1) + 1;
                const bool columns = a.x0 == b.x0 && a.x1 == b.x1 && std::max(a.y0, b.y0) <= std::min(a.y1, b.y1) + 1;
                if (!rows && !columns) continue;
                a = Union(a, b);
                // Erasing invalidates `b` and shifts the indices, and the grown rectangle may now
                // fit one passed over earlier, so the search starts again. Each restart has one
                // rectangle fewer, so it ends.
                rects.erase(rects.begin() + std::ptrdiff_t(j));
                merged = true;
            }
    }
}

void AtlasMips::FreeDeleter::operator()(std::uint8_t* p) const { std::free(p); }

void AtlasMips::Reset(int width, int height) {
    assert(width > 0 && height > 0 && "an atlas image has texels");
    width_ = width;
    height_ = height;
    levels_ = 1;
    // Halves the longer side down to 1: a 5 × 3 image has levels 5 × 3, 2 × 1 and 1 × 1, so 3.
    for (int size = std::max(width, height); size > 1; size /= 2) ++levels_;
    kept_.clear();
    for (int level = kKeptFrom; level < levels_; ++level) {
        const Size s = LevelSize(level);
        kept_.emplace_back(static_cast<std::uint8_t*>(std::calloc(std::size_t(s.w) * s.h, 4)));
        if (!kept_.back()) throw std::bad_alloc();
    }
}

void AtlasMips::Release() {
    kept_.clear();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    for (auto& s : scratch_) std::vector<std::uint8_t>().swap(s);
    width_ = height_ = levels_ = 0;
}

std::size_t AtlasMips::heldBytes() const {
    std::size_t bytes = 0;
    for (int level = kKeptFrom; level < levels_; ++level) bytes += std::size_t(LevelSize(level).w) * LevelSize(level).h * 4;
    for (const auto& s : scratch_) bytes += s.capacity();
    return bytes;
}

AtlasMips::Size AtlasMips::LevelSize(int level) const {
    return {std::max(1, width_ >> level), std::max(1, height_ >> level)};
}

Rect AtlasMips::Under(const Rect& r, int level) const {
    const Size s = LevelSize(level);
    // x 10..13 lies under 5..6 and becomes 4..7 with the margin. The clamps keep the result inside
    // the level.
    return {std::max((r.x0 >> 1) - 1, 0), std::max((r.y0 >> 1) - 1, 0), std::min((r.x1 >> 1) + 1, s.w - 1),
            std::min((r.y1 >> 1) + 1, s.h - 1)};
}

Rect AtlasMips::Source(const Rect& r, int level) const {
    const Size s = LevelSize(level - 1);
    return {std::min(2 * r.x0, s.w - 1), std::min(2 * r.y0, s.h - 1), std::min(2 * r.x1 + 1, s.w - 1),
            std::min(2 * r.y1 + 1, s.h - 1)};
}

void AtlasMips::MakeBand(const std::uint8_t* image, const Rect& band, const Upload& upload) {
    const int last = std::min(kKeptFrom - 1, levels_ - 1);   // the last level made here
    const bool keeps = last + 1 < levels_;
    // under[L]: what changes at level L (and is uploaded); need[L]: what level L must hold so
    // that the level below it can be averaged over its own change.
    Rect under[kKeptFrom + 1], need[kKeptFrom];
    under[0] = band;
    for (int level = 1; level <= last + (keeps ? 1 : 0); ++level) under[level] = Under(under[level - 1], level);
    // Worked from the deepest level up, as each level must also hold what the next one reads. Far
    // from the edges, a change at x 10..13 touches 4..7, 1..4 and 0..3 on levels 1 to 3; averaging
    // 0..3 reads 0..7 of level 2, which in turn reads 0..15 of level 1.
    need[last] = keeps ? Union(under[last], Source(under[last + 1], last + 1)) : under[last];
    for (int level = last - 1; level >= 1; --level) need[level] = Union(under[level], Source(need[level + 1], level + 1));
    for (int level = 1; level <= last; ++level) {
        const Rect& n = need[level];
        const Size src = LevelSize(level - 1);
        scratch_[level].resize(std::size_t(Width(n)) * Height(n) * 4);
        if (level == 1)
            DownsampleWindow(image, src.w, src.h, 0, 0, imageRow_, scratch_[1].data(), n.x0, n.y0, Width(n), n);
        else
            DownsampleWindow(scratch_[level - 1].data(), src.w, src.h, need[level - 1].x0, need[level - 1].y0,
                             Width(need[level - 1]), scratch_[level].data(), n.x0, n.y0, Width(n), n);
        const Rect& u = under[level];
        // The buffer holds the wider `need` window, so the pointer skips to the changed part while
        // the row length stays that of the window.
        upload(level, u, scratch_[level].data() + (std::size_t(u.y0 - n.y0) * Width(n) + (u.x0 - n.x0)) * 4, Width(n));
    }
    if (keeps) {
        const Size src = LevelSize(last), dst = LevelSize(last + 1);
        DownsampleWindow(scratch_[last].data(), src.w, src.h, need[last].x0, need[last].y0, Width(need[last]),
                         kept_[0].get(), 0, 0, dst.w, under[last + 1]);
    }
}

void AtlasMips::UploadKept(const Upload& upload) const {
    for (int level = kKeptFrom; level < levels_; ++level) {
        const Size s = LevelSize(level);
        upload(level, {0, 0, s.w - 1, s.h - 1}, kept_[std::size_t(level - kKeptFrom)].get(), s.w);
    }
}

void AtlasMips::Update(const std::uint8_t* image, std::span<const Rect> changed, const Upload& upload, int rowLength,
                       bool keptToo) {
    assert(levels_ > 0 && "Update needs a Reset first");
    imageRow_ = rowLength > 0 ? rowLength : width_;
    if (levels_ < 2) return;
    for (const Rect& r : changed)
        for (int y0 = r.y0; y0 <= r.y1; y0 += kBandRows)
            MakeBand(image, {r.x0, y0, r.x1, std::min(y0 + kBandRows - 1, r.y1)}, upload);
    if (levels_ <= kKeptFrom) return;
    // The kept levels, one level at a time for every rectangle: a level is averaged from the
    // one above, where the rectangles may meet.
    std::vector<Rect> under(changed.begin(), changed.end());
    // Brings each rectangle to the first kept level in the same steps as MakeBand, so it spans
    // what that rectangle's bands wrote there.
    for (Rect& r : under)
        for (int level = 1; level <= kKeptFrom; ++level) r = Under(r, level);
    for (int level = kKeptFrom; level < levels_; ++level) {
        const Size s = LevelSize(level);
        std::uint8_t* texels = kept_[std::size_t(level - kKeptFrom)].get();
        // MakeBand has already filled the first kept level for every rectangle, so averaging
        // starts one level further down.
        if (level > kKeptFrom) {
            const Size src = LevelSize(level - 1);
            for (Rect& r : under) {
                r = Under(r, level);
                Downsample(kept_[std::size_t(level - 1 - kKeptFrom)].get(), src.w, src.h, texels, s.w, r.x0, r.y0, r.x1, r.y1);
            }
        }
        if (keptToo)
            for (const Rect& r : under) upload(level, r, texels + (std::size_t(r.y0) * s.w + r.x0) * 4, s.w);
    }
}

}  // namespace engine
