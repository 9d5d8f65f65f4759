// The glyph worker against the main thread's own rasterising, and the sizes the glyph cache
// prepares for text being scaled.
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextMetrics.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/gl/GlyphCache.h"
#include "engine/render/gl/GlyphRasterizer.h"
#include "engine/render/gl/Renderer.h"

namespace {

using namespace engine;

// Whatever thread drew it, a glyph is the same bitmap, advance and kerning: text drawn from the
// worker's pages cannot look different. Sizes the main thread never opened are included.
TEST(GlyphWorker, DrawsWhatTheMainThreadDraws) {
    FontLibrary& fonts = FontLibrary::Get();
    ASSERT_TRUE(fonts.available());
    TextLayoutResult layout;
    fonts.Layout("[b]AVe[/b] Wo,j\xE4\xB8\xAD", 23, false, layout);   // bold, kerned pairs, a space, Chinese
    GlyphWorker worker;
    for (int px : {23, 41}) {
        for (std::size_t k = 0; k < layout.glyphs.size(); ++k) {
            const LaidGlyph& g = layout.glyphs[k];
            const char32_t previous = k ? layout.glyphs[k - 1].codepoint : 0;
            for (int blur : {0, 2}) worker.Post({g.codepoint, g.face, g.syntheticBold, px, blur, 0, previous});
        }
    }
    ASSERT_TRUE(worker.WaitForRank(GlyphWorker::kRanks - 1, 10.0));
    std::vector<GlyphWorker::Finished> finished;
    worker.TakeFinished(finished);
    EXPECT_EQ(finished.size(), layout.glyphs.size() * 2 * 2);
    for (const GlyphWorker::Finished& f : finished) {
        const GlyphWorker::Job& j = f.job;
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << unsigned(j.codepoint) << std::dec << " px " << j.px
                                        << " blur " << j.blur);
        TTF_Font* font = fonts.Font(j.face, j.px, j.syntheticBold);
        ASSERT_NE(font, nullptr);
        GlyphCoverage coverage;
        ASSERT_TRUE(RasterizeCoverage(font, j.codepoint, coverage));
        GlyphBitmap mine;
        MakeGlyphBitmap(coverage, j.blur, mine);
        EXPECT_EQ(f.bitmap.width, mine.width);
        EXPECT_EQ(f.bitmap.height, mine.height);
        EXPECT_EQ(f.bitmap.offsetX, mine.offsetX);
        EXPECT_EQ(f.bitmap.offsetY, mine.offsetY);
        EXPECT_EQ(f.bitmap.advance, mine.advance);
        EXPECT_TRUE(f.bitmap.alpha == mine.alpha);
        if (j.previous) {
            EXPECT_EQ(f.kerning, TTF_GetFontKerningSizeGlyphs32(font, j.previous, j.codepoint));
        }
    }
    // What was taken may be asked for again; a stopped worker takes nothing more.
    worker.Post({'A', FontFace::Regular, false, 23, 0, 0, 0});
    ASSERT_TRUE(worker.WaitForRank(0, 10.0));
    worker.TakeFinished(finished);
    EXPECT_EQ(finished.size(), 1u);
    worker.Stop();
    worker.Post({'B', FontFace::Regular, false, 23, 0, 0, 0});
    worker.TakeFinished(finished);
    EXPECT_TRUE(finished.empty());
}

TEST(GlyphCache, SizesAheadFollowTheScale) {
    struct Case {
        const char* what;
        std::vector<int> previous;   ///< px in the frames before (empty: new text)
        int px, restPx;
        std::vector<int> ahead;
    };
    const std::vector<Case> cases = {
        {"new, unscaled", {}, 30, 30, {}},
        {"new, popping in", {}, 30, 34, {31, 32, 33, 34}},
        {"new, shrinking in", {}, 30, 27, {29, 28, 27}},
        {"new, scaled far from its size", {}, 2, 30, {}},
        {"growing to its size", {29}, 31, 33, {32, 33}},
        {"unscaled, growing", {28}, 30, 30, {31, 32, 33}},
        {"unscaled, shrinking", {31}, 30, 30, {29, 28, 27}},
        {"standing still, scaled", {30}, 30, 34, {}},
        {"scaled, leaving its size", {31}, 30, 34, {29, 28, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlyphCache cache;
        std::vector<int> ahead;
        for (int px : c.previous) {
            cache.BeginFrame(true);
            cache.SizesAhead(7, px, c.restPx, ahead);
        }
        cache.BeginFrame(true);
        cache.SizesAhead(7, c.px, c.restPx, ahead);
        EXPECT_EQ(ahead, c.ahead);
        // A second text alike in the same frame adds nothing.
        cache.SizesAhead(7, c.px + 5, c.restPx, ahead);
        EXPECT_TRUE(ahead.empty());
    }
}

// A label popping in (scale 0.8 to 1 over a few frames) is rasterised in its first frame only:
// every later size was drawn by the worker, and the text ends up as a fresh renderer draws it.
TEST(Renderer, TextScaledInIsDrawnAhead) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    struct PopIn : IUiProvider {
        float scale = 0.8f;
        void BuildUi(UiDrawList& out) override {
            UiText& t = out.AddText();
            t.text = "[b]Daily Bonus";
            t.rect = {{0, 200}, {600, 80}};
            t.scale = scale;
            t.fontSize = 50 * scale;
            t.color = Color(1, 1, 1, 1);
            t.shadow = true;
        }
    };
    const auto draw = [&](const std::vector<float>& scales, std::vector<int>& rasterized) {
        Scene scene;
        auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
        PopIn ui;
        renderer.AddUiProvider(&ui);
        for (float s : scales) {
            ui.scale = s;
            scene.RunFrame(1.0 / 60);
            rasterized.push_back(renderer.stats().glyphsRasterized);
        }
        RgbaImage image = renderer.ReadFrame();
        renderer.RemoveUiProvider(&ui);
        return image;
    };
    std::vector<int> popping, fresh;
    const RgbaImage popped = draw({0.8f, 0.85f, 0.9f, 0.96f, 1.0f}, popping);
    const RgbaImage direct = draw({1.0f}, fresh);
    EXPECT_GT(popping[0], 0);
    for (std::size_t i = 1; i < popping.size(); ++i) EXPECT_EQ(popping[i], 0) << "frame " << i + 1;
    EXPECT_GT(fresh[0], 0);
    ASSERT_EQ(popped.pixels.size(), direct.pixels.size());
    EXPECT_TRUE(popped.pixels == direct.pixels);
}

// A text asked for ahead (a panel's label before the panel opens) is drawn by the workers while
// other frames are shown: the frame that shows it rasterises nothing and looks as a renderer
// that never heard of it draws it.
TEST(Renderer, TextAskedForAheadIsDrawnByTheWorkers) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    struct Caption : IUiProvider {
        bool shown = false;
        void BuildUi(UiDrawList& out) override {
            if (!shown) return;
            UiText& t = out.AddText();
            t.text = "[b]Level 42 [/b]cleared";
            t.rect = {{0, 100}, {600, 80}};
            t.fontSize = 37;
            t.color = Color(1, 1, 1, 1);
            t.shadow = true;
        }
    };
    const auto draw = [&](bool askedAhead, int& rasterized) {
        Scene scene;
        auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
        Caption ui;
        renderer.AddUiProvider(&ui);
        if (askedAhead) {
            PrefetchText("[b]Level 42 [/b]cleared", 37, true);
            // Frames without the text until the workers have drawn it (a few ms each).
            for (int frame = 0; frame < 100; ++frame) {
                scene.RunFrame(1.0 / 60);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        ui.shown = true;
        scene.RunFrame(1.0 / 60);
        rasterized = renderer.stats().glyphsRasterized;
        RgbaImage image = renderer.ReadFrame();
        renderer.RemoveUiProvider(&ui);
        return image;
    };
    int ahead = -1, direct = -1;
    const RgbaImage prefetched = draw(true, ahead);
    const RgbaImage plain = draw(false, direct);
    EXPECT_EQ(ahead, 0);
    EXPECT_GT(direct, 0);
    ASSERT_EQ(prefetched.pixels.size(), plain.pixels.size());
    EXPECT_TRUE(prefetched.pixels == plain.pixels);
}

}  // namespace
