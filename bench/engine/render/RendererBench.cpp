// The cost of one frame of the demo scene: building the draw lists and submitting them to GL
// (offscreen, Mesa llvmpipe here), with the draw calls per frame as a counter.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <string>
#include <GLES3/gl3.h>

#include "engine/render/DemoScene.h"   // tests/engine/render: shared with the render tests
#include "engine/render/FrameSignature.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextMetrics.h"
#include "engine/render/gl/Renderer.h"

namespace {

using namespace engine;

std::unique_ptr<GlContext>& Context() {
    static std::unique_ptr<GlContext> ctx = [] {
        GlContextOptions o;
        o.mode = GlMode::Offscreen;
        return GlContext::Create(o);
    }();
    return ctx;
}

// Submit only: what the main thread spends; the GPU (here the CPU rasteriser) may still be busy.
// With `finish`, waits for the frame to be drawn, i.e. the whole frame on this machine.
void RunDemo(benchmark::State& state, bool finish, int msaa) {
    if (!Context()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Scene scene;
    RendererOptions options;
    options.msaaSamples = msaa;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*Context(), options));
    renderer.SetAtlas(demo::Atlas());
    demo::DemoUi ui;
    renderer.AddUiProvider(&ui);
    demo::Build(scene);
    for (int i = 0; i < 3; ++i) scene.RunFrame(1.0 / 60);   // warm caches
    glFinish();
    for (auto _ : state) {
        scene.RunFrame(1.0 / 60);
        if (finish) glFinish();
    }
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
    renderer.RemoveUiProvider(&ui);
}

void BM_DemoFrameSubmit(benchmark::State& state) { RunDemo(state, false, 4); }
void BM_DemoFrameFinished(benchmark::State& state) { RunDemo(state, true, 4); }
void BM_DemoFrameFinishedNoMsaa(benchmark::State& state) { RunDemo(state, true, 0); }

// Text without a window: what label layout costs the UI every time a text changes.
void BM_MeasureText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MeasureText("[b]Stage 12[/b] 再按一次退出", 44));
}

void BM_BuildWheelPieces(benchmark::State& state) {
    scene::art::WheelShape shape;
    for (auto _ : state) benchmark::DoNotOptimize(scene::art::WheelPieces(shape, 8, true, 3));
}

}  // namespace

BENCHMARK(BM_DemoFrameSubmit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoFrameFinished)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoFrameFinishedNoMsaa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildWheelPieces)->Unit(benchmark::kMicrosecond);

namespace {
// Start-up cost of one wheel face (the game paints one per wheel look).
void BM_WoodTexture512(benchmark::State& state) {
    engine::WoodStyle style;
    for (auto _ : state) benchmark::DoNotOptimize(engine::ProceduralTextures::Wood(style));
}
void BM_StandardAtlas(benchmark::State& state) {
    for (auto _ : state) {
        engine::SpriteAtlas atlas;
        engine::RegisterStandardSprites(atlas);
        atlas.Build();
        benchmark::DoNotOptimize(atlas.pixels().data());
    }
}
}  // namespace
BENCHMARK(BM_WoodTexture512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardAtlas)->Unit(benchmark::kMillisecond);

namespace {
// What the renderer spends deciding whether a frame changed (the demo scene and its UI).
void BM_FrameSignature(benchmark::State& state) {
    Scene scene;
    demo::Build(scene);
    demo::DemoUi ui;
    UiDrawList list, immediate;
    ui.BuildUi(list);
    for (auto _ : state)
        benchmark::DoNotOptimize(FrameSignature(scene, list, immediate, {540, 960}, demo::Atlas()));
}

// One frame of the background icon baker: four knife-icon-sized sprites appended to a big atlas
// and uploaded by rectangle (every mip level), then the frame drawn and finished.
void BM_AtlasAppendFrame(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    constexpr int kW = 96, kH = 288, kPerFrame = 4;
    const int frames = int(state.max_iterations) + 8;
    SpriteAtlas atlas;
    RegisterStandardSprites(atlas);
    atlas.Reserve(frames * kPerFrame, kW, kH);
    atlas.Build();
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*Context()));
    renderer.SetAtlas(atlas);
    demo::DemoUi ui;
    renderer.AddUiProvider(&ui);
    demo::Build(scene);
    scene.RunFrame(1.0 / 60);
    glFinish();
    const std::vector<std::uint8_t> icon(std::size_t(kW) * kH * 4, 128);
    int next = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPerFrame; ++i) atlas.Append("icon" + std::to_string(next++), kW, kH, icon.data());
        scene.RunFrame(1.0 / 60);
        glFinish();
    }
    renderer.RemoveUiProvider(&ui);
}

// The frame that first uploads the atlas, at the game's size: 120 knife-icon-sized sprites, all
// painted (a launch that read the atlas from the art cache) or 2 painted and room kept for the
// rest (a fresh launch, where only the painted sprites go up).
void BM_AtlasFirstUpload(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    constexpr int kW = 96, kH = 288, kIcons = 120;
    const int painted = int(state.range(0));
    SpriteAtlas atlas;
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*Context()));
    renderer.SetAtlas(atlas);
    demo::DemoUi ui;
    renderer.AddUiProvider(&ui);
    demo::Build(scene);
    const auto paint = [](std::uint8_t* px, int w, int h) { std::fill(px, px + std::size_t(w) * h * 4, 128); };
    for (auto _ : state) {
        state.PauseTiming();
        // Build starts over: a new image, uploaded whole by the next frame.
        RegisterStandardSprites(atlas);
        for (int i = 0; i < painted; ++i) atlas.Add("icon" + std::to_string(i), kW, kH, paint);
        atlas.Reserve(kIcons - painted, kW, kH);
        atlas.Build();
        glFinish();
        state.ResumeTiming();
        scene.RunFrame(1.0 / 60);
        glFinish();
    }
    renderer.RemoveUiProvider(&ui);
}
}  // namespace
BENCHMARK(BM_AtlasFirstUpload)->Arg(2)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FrameSignature)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtlasAppendFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

namespace {
// Translucent plain rectangles over the whole canvas (a panel's dimmed backdrop, several deep),
// drawn and finished: the per-pixel cost of the UI's plain-colour program.
class FillsUi final : public IUiProvider {
public:
    void BuildUi(UiDrawList& out) override {
        for (int i = 0; i < 4; ++i) {
            UiQuad& q = out.AddQuad();
            q.rect.size = {CanvasMapping::kWidth, CanvasMapping::kHeight};
            q.color = Color(0.1f * float(i), 0.05f, 0.2f, 0.5f);
            q.depth = i;
        }
    }
};

void BM_UiTranslucentFillsFinished(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Scene scene;
    scene.CreateObject("Camera").AddComponent<Camera>();
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*Context()));
    renderer.SetAtlas(demo::Atlas());
    FillsUi ui;
    renderer.AddUiProvider(&ui);
    for (int i = 0; i < 3; ++i) scene.RunFrame(1.0 / 60);
    glFinish();
    for (auto _ : state) {
        scene.RunFrame(1.0 / 60);
        glFinish();
    }
    renderer.RemoveUiProvider(&ui);
}
}  // namespace
BENCHMARK(BM_UiTranslucentFillsFinished)->Unit(benchmark::kMicrosecond);
