// The atlas's mip levels worked out per change are exactly the chain averaged whole from level 0.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/render/AtlasMips.h"

namespace {

using engine::AtlasMips;
using Rect = AtlasMips::Rect;
using Image = std::vector<std::uint8_t>;

// One level as tightly packed rows of four bytes per texel, w * h * 4 bytes in all.
struct Level {
    int w, h;
    Image texels;
};

/// Every level of `image` (w × h), each averaged from the whole level above.
std::vector<Level> WholeChain(const Image& image, int w, int h) {
    std::vector<Level> chain{{w, h, image}};
    // Sides halve rounding down but never below 1, until both are 1. An image of 203 by 37 goes
    // through 101 by 18, 50 by 9, 25 by 4, 12 by 2, 6 by 1 and 3 by 1 to 1 by 1, eight levels in
    // all.
    while (chain.back().w > 1 || chain.back().h > 1) {
        // This reference points into chain and may dangle after the push_back below, so next must
        // be finished before then.
        const Level& src = chain.back();
        Level next{std::max(1, src.w / 2), std::max(1, src.h / 2), {}};
        next.texels.resize(std::size_t(next.w) * next.h * 4);
        engine::Downsample(src.texels.data(), src.w, src.h, next.texels.data(), next.w, 0, 0, next.w - 1, next.h - 1);
        chain.push_back(std::move(next));
    }
    return chain;
}

/// What a texture made with zeroed storage holds after the uploads it was given.
struct GpuCopy {
    // Starts as the chain of an all-zero image, which gives every level its size and zeroed
    // texels.
    std::vector<Level> levels;
    GpuCopy(int w, int h) : levels(WholeChain(Image(std::size_t(w) * h * 4, 0), w, h)) {}
    // The rectangle includes both its ends, and texels starts at its top left corner, not at that
    // of the level. rowLength counts texels, so source rows may be wider than the rectangle. For x
    // from 5 to 30, each row copies 26 texels, or 104 bytes.
    void Take(int level, const Rect& r, const std::uint8_t* texels, int rowLength) {
        Level& l = levels.at(std::size_t(level));
        // A failed ASSERT leaves only this function, so the copy out of bounds is skipped while
        // the calling test runs on.
        ASSERT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 < l.w && r.y1 < l.h) << "level " << level << " upload out of bounds";
        for (int y = r.y0; y <= r.y1; ++y)
            std::copy_n(texels + std::size_t(y - r.y0) * rowLength * 4, (r.x1 - r.x0 + 1) * 4,
                        &l.texels[(std::size_t(y) * l.w + r.x0) * 4]);
    }
};

TEST(AtlasMips, EveryLevelStaysTheWholeChainThroughChanges) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<std::vector<Rect>> batches;   ///< the first as a whole upload, then appends
    };
    // The 4 by 3 image has three levels, while the single texel has just one, so for it the
    // comparison loop has nothing to compare and only the level counts are checked.
    const Case cases[] = {
        {"sprites, then appends beside them", 256, 80,
         {{{2, 2, 41, 31}, {46, 2, 91, 31}}, {{96, 2, 139, 31}}, {{2, 36, 255, 79}}, {{140, 0, 141, 79}}}},
        {"odd sides (the last texel repeats)", 203, 37, {{{0, 0, 100, 20}}, {{101, 0, 202, 36}}, {{199, 33, 202, 36}}}},
        {"taller than a band, rectangles that meet", 64, 300,
         {{{0, 0, 63, 299}}, {{5, 120, 30, 140}, {31, 120, 50, 141}}, {{0, 255, 63, 260}}}},
        {"fewer levels than are made per change", 4, 3, {{{0, 0, 3, 2}}, {{1, 1, 1, 1}}}},
        {"one texel", 1, 1, {{{0, 0, 0, 0}}}},
    };
    // A fixed seed gives the same texels on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        Image image(std::size_t(c.w) * c.h * 4, 0);
        GpuCopy gpu(c.w, c.h);
        AtlasMips mips;
        mips.Reset(c.w, c.h);
        ASSERT_EQ(mips.levels(), int(gpu.levels.size())) << c.what;
        int batch = 0;
        for (const std::vector<Rect>& rects : c.batches) {
            // Only texels inside the listed rectangles change. Update learns of changes from those
            // rectangles alone, so a texel changed elsewhere would leave the levels below it
            // stale.
            for (const Rect& r : rects)
                for (int y = r.y0; y <= r.y1; ++y)
                    for (int x = r.x0; x <= r.x1; ++x)
                        for (int ch = 0; ch < 4; ++ch) image[(std::size_t(y) * c.w + x) * 4 + ch] = std::uint8_t(random());
            // Level 0 is set directly, and the comparison starts at level 1, whose texels can come
            // only from the uploads.
            gpu.levels[0].texels = image;
            mips.Update(image.data(), rects, [&](int level, const Rect& r, const std::uint8_t* texels, int rowLength) {
                gpu.Take(level, r, texels, rowLength);
            });
            // Averaged afresh from the whole image and compared byte for byte, so the partial
            // updates must also round exactly as the whole chain does.
            const std::vector<Level> want = WholeChain(image, c.w, c.h);
            for (std::size_t level = 1; level < want.size(); ++level)
                EXPECT_EQ(gpu.levels[level].texels, want[level].texels) << c.what << ", batch " << batch << ", level " << level;
            ++batch;
        }
        // Released, it starts over from a Reset, as for an image made anew.
        mips.Release();
        EXPECT_EQ(mips.levels(), 0);
        mips.Reset(c.w, c.h);
        EXPECT_EQ(mips.levels(), int(gpu.levels.size())) << c.what;
    }
}

TEST(AtlasMips, AChainMadeWholeSendsItsKeptLevelsOnceAndSpritesThenOnlyTheirOwn) {
    // A sealed image: every sprite averaged first with nothing sent, the kept levels sent whole
    // at once, then each sprite with the levels made per change alone.
    const int w = 300, h = 170;
    std::mt19937 random(11);
    Image image(std::size_t(w) * h * 4, 0);
    const std::vector<Rect> sprites = {{2, 2, 97, 81}, {102, 2, 197, 81}, {2, 86, 290, 160}};
    for (const Rect& r : sprites)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                for (int ch = 0; ch < 4; ++ch) image[(std::size_t(y) * w + x) * 4 + ch] = std::uint8_t(random());
    AtlasMips mips;
    mips.Reset(w, h);
    // The callback drops every upload, yet mips must still remember the averages of its kept
    // levels, because UploadKept is given no image to work them out from.
    mips.Update(image.data(), sprites, [](int, const Rect&, const std::uint8_t*, int) {});
    GpuCopy gpu(w, h);
    gpu.levels[0].texels = image;
    int kept = 0;
    mips.UploadKept([&](int level, const Rect& r, const std::uint8_t* texels, int rowLength) {
        EXPECT_GE(level, AtlasMips::kKeptFrom);
        ++kept;
        gpu.Take(level, r, texels, rowLength);
    });
    // 300 by 170 makes nine levels, so nine minus kKeptFrom uploads are expected.
    EXPECT_EQ(kept, mips.levels() - AtlasMips::kKeptFrom) << "one rectangle a level";
    // Goes through the sprites one at a time with unchanged texels. The closing false must hold
    // back the kept levels, which the copy already has.
    for (const Rect& r : sprites)
        mips.Update(image.data(), {&r, 1}, [&](int level, const Rect& t, const std::uint8_t* texels, int rowLength) {
            EXPECT_LT(level, AtlasMips::kKeptFrom) << "the kept levels are not sent again";
            gpu.Take(level, t, texels, rowLength);
        }, 0, false);
    // The copy now holds kept levels from UploadKept and the finer ones from the sprite updates.
    // The gaps between sprites were never painted, so zeroed storage is already right there.
    const std::vector<Level> want = WholeChain(image, w, h);
    for (std::size_t level = 1; level < want.size(); ++level) EXPECT_EQ(gpu.levels[level].texels, want[level].texels) << level;
}

}  // namespace
