// Figures of the screens as data: reading the theme and every screen layout from assets/ui, and
// building them all into a scene with their buttons bound, as the game does at start.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiActions.h"
#include "scene/Hud.h"

namespace {

std::filesystem::path UiDir() {
    const char* env = std::getenv("WG_ASSETS_DIR");
    return std::filesystem::path(env ? env : WG_ASSETS_DIR) / "ui";
}

void BM_ReadRunScreens(benchmark::State& state) {
    const std::filesystem::path dir = UiDir();
    for (auto _ : state) {
        auto screens = scene::LoadScreens(dir);
        if (!screens) state.SkipWithError(screens.error().c_str());
        benchmark::DoNotOptimize(screens);
    }
}
BENCHMARK(BM_ReadRunScreens)->Unit(benchmark::kMicrosecond);

void BM_BuildRunScreens(benchmark::State& state) {
    auto screens = scene::LoadScreens(UiDir());
    if (!screens) {
        state.SkipWithError(screens.error().c_str());
        return;
    }
    engine::UiActions actions;
    for (const char* name : {"NoThank", "WacthVideoToContinue", "XCoinWatchVideo", "ContinueBossDF", "ReplayGame",
                             "BackHome", "PlayGame", "PlayGameChallenges"})
        actions.Add(name, [] {});
    for (auto _ : state) {
        engine::Scene scene;
        auto hud = scene::BuildHud(scene, *screens, actions, 12);
        if (!hud) state.SkipWithError(hud.error().c_str());
        benchmark::DoNotOptimize(hud);
    }
}
BENCHMARK(BM_BuildRunScreens)->Unit(benchmark::kMicrosecond);

}  // namespace
