// What a glyph first shown costs the thread that draws it: SDL_ttf's drawing and the trim
// (RasterizeCoverage), then the page bitmap with a text shadow's blur (MakeGlyphBitmap), at a
// button's size and at the run's score size. The glyph worker pays these instead of the frame.
#include <benchmark/benchmark.h>
#include <algorithm>

#include "engine/render/FontLibrary.h"
#include "engine/render/gl/GlyphRasterizer.h"

namespace {

using namespace engine;

TTF_Font* BoldFont(int px) { return FontLibrary::Get().Font(FontFace::Bold, px); }

// A face of its own per iteration (opened untimed): SDL_ttf keeps what a face drew, and a glyph
// first shown has never been drawn.
void BM_GlyphCoverage(benchmark::State& state) {
    const int px = int(state.range(0));
    if (!BoldFont(px)) {
        state.SkipWithError("no font");
        return;
    }
    GlyphCoverage coverage;
    for (auto _ : state) {
        state.PauseTiming();
        TTF_Font* font = FontLibrary::Get().OpenDetached(FontFace::Bold, px, false);
        state.ResumeTiming();
        for (char32_t cp = 'A'; cp <= 'Z'; ++cp) benchmark::DoNotOptimize(RasterizeCoverage(font, cp, coverage));
        state.PauseTiming();
        FontLibrary::Get().CloseDetached(font);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 26);
}
BENCHMARK(BM_GlyphCoverage)->Arg(30)->Arg(66);

void BM_GlyphShadowBitmap(benchmark::State& state) {
    const int px = int(state.range(0));
    TTF_Font* font = BoldFont(px);
    GlyphCoverage coverage;
    if (!font || !RasterizeCoverage(font, 'W', coverage)) {
        state.SkipWithError("no font");
        return;
    }
    GlyphBitmap bitmap;
    const int blur = std::clamp(px / 16, 1, 6);   // as the renderer blurs text shadows
    for (auto _ : state) {
        MakeGlyphBitmap(coverage, blur, bitmap);
        benchmark::DoNotOptimize(bitmap.alpha.data());
    }
}
BENCHMARK(BM_GlyphShadowBitmap)->Arg(30)->Arg(66);

}  // namespace
