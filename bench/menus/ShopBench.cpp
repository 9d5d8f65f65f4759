// Figures of the knife shop: opening its panel the first time after launch and again, and one
// frame of a page drag. Headless: the game's own work on the main thread (activation, the UI's
// layout and input, the shop's components), without the GPU.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "HeadlessGame.h"
#include "engine/core/GameObject.h"
#include "menus/MainMenu.h"
#include "scene/IconBaker.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Waits as a player would for the start-up painters: the icons are in the atlas.
void WaitForIcons(HeadlessGame& g) {
    const auto* baker = g.scene->Find("IconBaker");
    while (baker && !baker->GetComponent<scene::IconBaker>()->done()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        g.Frame();
    }
    g.Frames(10);
}

/// The press that opens the shop and the frame that shows it, each time in a new game.
void BM_ShopOpenFirstTime(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessGame g;
        WaitForIcons(g);
        const auto start = Clock::now();
        menus::MainMenu::instance_->ShowShopKnife();
        g.Frame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_ShopOpenFirstTime)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

/// Opening again after closing (the panel and its cells exist).
void BM_ShopOpenAgain(benchmark::State& state) {
    HeadlessGame g;
    WaitForIcons(g);
    menus::MainMenu& menu = *menus::MainMenu::instance_;
    for (auto _ : state) {
        menu.ShowShopKnife();
        g.Frame();
        state.PauseTiming();
        menu.ShowShopKnife();
        g.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShopOpenAgain)->Unit(benchmark::kMicrosecond);

/// One frame of a finger dragging the pages back and forth.
void BM_ShopPageDragFrame(benchmark::State& state) {
    HeadlessGame g;
    WaitForIcons(g);
    menus::MainMenu::instance_->ShowShopKnife();
    g.Frames(5);
    g.input.InjectPointerDown({0, -60});
    g.Frame();
    int step = 0;
    for (auto _ : state) {
        const float x = float((step++ % 20) < 10 ? step % 10 : 10 - step % 10) * 30.0f;
        g.input.InjectPointerMove({-x, -60});
        g.Frame();
    }
    g.input.InjectPointerUp({0, -60});
}
BENCHMARK(BM_ShopPageDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
