// Figures of a run: one frame of play in a busy moment, heap allocations in a quiet frame, and
// the headless start-up to the first frame of a run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

#include "AllocationCounter.h"
#include "HeadlessGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppOptions.h"
#include "engine/storage/Prefs.h"
#include "gameplay/Circle.h"
#include "gameplay/GamePlayCTl.h"
#include "gameplay/Knife.h"
#include "menus/MainMenu.h"
#include "scene/GameAssets.h"
#include "scene/GameSceneBuilder.h"
#include "scene/IconBaker.h"
#include "scene/Prefabs.h"

namespace {

/// The headless game with the moves these figures need.
struct Game : HeadlessGame {
    using HeadlessGame::HeadlessGame;
    void Play() {
        menus::MainMenu::instance_->PlayGame();
        Frames(2);
    }
    /// Lands the knife in hand on the current wheel as a contact with its surface does.
    void Land() {
        gameplay::Knife* knife = game->KnifeCurrent_;
        if (!knife || game->isHaveKnife_) return;
        game->isHaveKnife_ = true;
        knife->Shot(game->throwForce);
        knife->IsHitWall_ = true;
        knife->Stop(&game->CircleCurrent_->transform());
        game->TakeKnife(knife, knife->transform().position());
    }
    /// Puts `count` knives, evenly spaced, in `wheel`.
    void Stick(gameplay::Circle& wheel, int count) {
        engine::Pool& pool = *scene::GameAssets::Of(*scene)->pool;
        for (int i = 0; i < count; ++i) {
            const float a = 360.0f * float(i) / float(count);
            engine::GameObject& go = pool.Spawn(scene::KnifePrefab(0), &wheel.transform(), {0, 0, 0});
            go.transform().SetLocalScale(engine::Vec3(1.0f / 300.0f));
            const float rad = engine::Rad(a);
            go.transform().SetLocalPosition({-0.0085f * std::sin(rad), 0.004169774f, 0.0085f * std::cos(rad)});
            go.transform().SetLocalEulerAngles({0, -a, 180});
            auto* knife = go.GetComponent<gameplay::Knife>();
            knife->SpawnWhenSetAngle();
            wheel.AllKnifes_.push_back(knife);
        }
    }
};

// First, so that it sees a cold process: building the game (data, art, prefabs, screens, the
// sprite atlas) and the frames until the run's first frame.
void BM_StartupToFirstRunFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Game g;
        g.Frame();
        menus::MainMenu::instance_->PlayGame();
        g.Frame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupToFirstRunFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame of play at a busy moment: the full column, 30 knives stuck in the wheel in play,
// the wheel before it breaking apart and sparks flying.
void BM_BusyFrame(benchmark::State& state) {
    Game g;
    g.Play();
    int framesLeft = 0;
    auto setUp = [&] {
        g.game->StartGame();
        g.Frames(2);
        g.Stick(*g.game->AllCircles[1], 30);
        const int health = g.game->CircleCurrent_->Health;
        for (int i = 0; i < health; ++i) g.Land();
        g.Frames(2);   // the break and the column's move begin
        framesLeft = 90;
    };
    setUp();
    for (auto _ : state) {
        if (framesLeft-- == 0) {
            state.PauseTiming();
            setUp();
            state.ResumeTiming();
        }
        g.Frame();
    }
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

// Heap allocations of frames in which nothing is spawned or started: a knife in hand, the wheel
// turning, nobody tapping.
void BM_QuietFrameAllocations(benchmark::State& state) {
    Game g;
    g.Play();
    g.Frames(120);   // everything has started and settled
    // The counter sees every thread: let the start-up painters (knife icons, boss faces) finish
    // first, so that only the frames are counted.
    const scene::GameAssets* assets = scene::GameAssets::Of(*g.scene);
    const auto* baker = g.scene->Find("IconBaker");
    while ((assets && assets->wheels->PreparingFaces()) ||
           (baker && !baker->GetComponent<scene::IconBaker>()->done())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        g.Frame();
    }
    g.Frames(10);
    std::uint64_t frames = 0;
    const std::uint64_t before = wgbench::AllocationCount();
    for (auto _ : state) {
        g.Frame();
        ++frames;
    }
    const std::uint64_t allocations = wgbench::AllocationCount() - before;
    state.counters["allocsPerFrame"] = frames ? double(allocations) / double(frames) : 0.0;
}
BENCHMARK(BM_QuietFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
