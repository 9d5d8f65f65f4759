// Heap allocations of a UI-heavy frame in which nothing changes: a canvas of 60 labels (most of
// them Chinese, longer than a short string) and 60 sprites, drawn by the null renderer and by
// the GL renderer (offscreen). The "allocsPerFrame" counter should be 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/DemoScene.h"   // tests/engine/render: the standard sprites' atlas
#include "engine/render/StandardSprites.h"
#include "engine/render/gl/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Creates the context on the first call and keeps it for the process, since benchmark functions
// can run several times. A null result is kept too and not retried, so callers test it before use.
std::unique_ptr<GlContext>& Context() {
    static std::unique_ptr<GlContext> ctx = [] {
        GlContextOptions o;
        o.mode = GlMode::Offscreen;
        return GlContext::Create(o);
    }();
    return ctx;
}

/// A shop-like screen: rows of an icon, a name and a price, some texts bold, shadowed or
/// outlined, some sprites filled.
void BuildScreen(Scene& scene) {
    GameObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    static const char* const kTexts[] = {"再按一次退出游戏", "[b]第十二关[/b] 最高分", "观看视频获得双倍金币",
                                         "Stage 12 · Best score 4096", "恭喜你击败了首领"};
    static const char* const kSprites[] = {Sprites::kPanel, scene::art::GameSprites::kCoin, Sprites::kDot, Sprites::kButtonRound,
                                           Sprites::kRing};
    for (int i = 0; i < 60; ++i) {
        // Two columns of 30 rows, 40 units apart: i = 31 gives x = 180, y = 560, so its icon sits
        // at 60 and its name at 200.
        const float y = 600.0f - float(i % 30) * 40.0f, x = i < 30 ? -180.0f : 180.0f;
        GameObject& icon = scene.CreateObject("Icon" + std::to_string(i), &root.transform());
        icon.transform().SetLocalPosition({x - 120, y, 0});
        auto& sprite = icon.AddComponent<Sprite>();
        sprite.SetSpriteName(kSprites[i % 5]);
        sprite.SetSize({36, 36});
        if (i % 7 == 0) {
            sprite.SetType(SpriteType::Filled);
            // Multiples of 7 alternate by parity: 0 and 14 fill horizontally, 7 and 21 radially.
            sprite.SetFillDirection(i % 2 ? UiFill::Radial360 : UiFill::Horizontal);
            sprite.SetFillAmount(0.6f);
        }
        GameObject& name = scene.CreateObject("Name" + std::to_string(i), &root.transform());
        name.transform().SetLocalPosition({x + 20, y, 0});
        auto& label = name.AddComponent<Label>();
        label.SetFontSize(28);
        // Every third label gets the suffix. With five base texts that makes ten different strings
        // over the 60 labels.
        label.SetText(kTexts[i % 5] + std::string(i % 3 ? "" : " ×2"));
        label.SetShadow(i % 2 == 0);
        // Picks out the "Stage 12" text, the only one at index 3. Combined with the shadow on even
        // i, label 3 has an outline alone and label 8 has both.
        label.SetOutline(i % 5 == 3);
    }
}

// Shared body of both benchmarks: it takes over the renderer, builds the screen, warms it up and
// then counts allocations across the timed loop.
void RunUiFrames(benchmark::State& state, std::unique_ptr<RenderSystem> renderer) {
    Input input;
    Input::SetCurrent(&input);
    {
        // This scope destroys the scene, and the InputSystem in it, before the current input is
        // cleared and the local input dies.
        Scene scene;
        scene.AddSystem(std::make_unique<InputSystem>(&input));
        auto& ui = scene.AddSystem(std::make_unique<UiSystem>(scene));
        // The scene owns the renderer from here on and the parameter is left null, so later code
        // goes through this reference.
        RenderSystem& render = scene.AddSystem(std::move(renderer));
        render.SetAtlas(demo::Atlas());
        render.AddUiProvider(&ui);
        BuildScreen(scene);
        for (int i = 0; i < 5; ++i) scene.RunFrame(1.0 / 60);   // layouts, glyphs and lists warm
        std::uint64_t frames = 0;
        // Read after the warm-up, so that building the screen and first-use work stay out of the
        // difference.
        const std::uint64_t before = wgbench::AllocationCount();
        for (auto _ : state) {
            scene.RunFrame(1.0 / 60);
            ++frames;
        }
        const std::uint64_t allocations = wgbench::AllocationCount() - before;
        // Kept fractional so that rare allocations still show: 3 over 100 frames gives 0.03. No
        // frames gives 0 instead of a division by zero.
        state.counters["allocsPerFrame"] = frames ? double(allocations) / double(frames) : 0.0;
        if (render.drawsFrames()) state.counters["uiItems"] = render.stats().uiQuads;
        // Done while the scene still holds both systems, because the renderer was given the
        // address of ui.
        render.RemoveUiProvider(&ui);
    }
    Input::SetCurrent(nullptr);
}

// Needs no GL context, so this figure can be had even where the GL one is skipped.
void BM_UiFrameAllocationsNull(benchmark::State& state) { RunUiFrames(state, std::make_unique<NullRenderer>()); }

void BM_UiFrameAllocationsGl(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    RunUiFrames(state, std::make_unique<Renderer>(*Context()));
}

}  // namespace

BENCHMARK(BM_UiFrameAllocationsNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiFrameAllocationsGl)->Unit(benchmark::kMicrosecond);
