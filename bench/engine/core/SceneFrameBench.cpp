// One frame of a scene: 1,000 active components with a trivial Update, and the same with a
// routine each. The "allocs" counter is heap allocations per frame (it should be 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Scene.h"

namespace {

std::atomic<std::size_t> g_allocations{0};

}  // namespace

// Counts every allocation of the process; the benchmarks read the count around their loops.
// g++ sees the replaced delete calling free() on "new" memory and warns; here that pairing is
// exactly what the replacement means.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    const std::size_t before = g_allocations.load();
    for (auto _ : state) scene.RunFrame(1.0 / 60);
    const std::size_t after = g_allocations.load();
    state.counters["allocs"] = benchmark::Counter(double(after - before) / double(state.iterations()));
}

void BM_SceneFrame(benchmark::State& state) { RunScene<Spinner>(state); }
void BM_SceneFrameRoutines(benchmark::State& state) { RunScene<Waiter>(state); }

}  // namespace

BENCHMARK(BM_SceneFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrameRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);
