// One frame of a scene: 1,000 active components with a trivial Update, and the same with a
// routine each. The "allocs" counter is heap allocations per frame (it should be 0).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCounter.h"
#include "engine/core/Scene.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += 90.0f * time().deltaTime(); }
};

struct Waiter : engine::Component {
    int ticks = 0;
    void Start() override { StartRoutine(Loop()); }
    engine::Routine Loop() {
        for (;;) {
            co_await engine::NextFrame{};
            ++ticks;
            co_await engine::WaitSeconds{0.05f};
            ++ticks;
        }
    }
};

template <class T>
void RunScene(benchmark::State& state) {
    engine::Scene scene;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& go = scene.CreateObject("Object");
        go.AddComponent<T>();
    }
    for (int i = 0; i < 3; ++i) scene.RunFrame(1.0 / 60);   // past Start and the list rebuilds
    const std::uint64_t before = wgbench::AllocationCount();
    for (auto _ : state) scene.RunFrame(1.0 / 60);
    const std::uint64_t after = wgbench::AllocationCount();
    state.counters["allocs"] = benchmark::Counter(double(after - before) / double(state.iterations()));
}

void BM_SceneFrame(benchmark::State& state) { RunScene<Spinner>(state); }
void BM_SceneFrameRoutines(benchmark::State& state) { RunScene<Waiter>(state); }

}  // namespace

BENCHMARK(BM_SceneFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrameRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);
