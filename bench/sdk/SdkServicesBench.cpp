// Figures of the SDK services layer: the main thread's cost of handing over a burst of SDK
// outcomes raised on another thread, and one frame with every service present and idle.
#include <benchmark/benchmark.h>

#include <thread>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"
#include "scene/ServicesBuilder.h"
#include "sdk/api/SdkProxy.h"
#include "sdk/utils/SdkProxyController.h"

namespace {

// 1,000 pay failures raised on an SDK thread, then handed to the main thread: the frame that
// starts their routines and the frame, 0.1 s of real time later, in which they call back.
void BM_HandOverThousandOutcomes(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::MainThread::MarkCurrent();
    Pivra::Api::SdkProxy facade(nullptr);   // outlives the scene, whose controller it serves
    engine::Scene scene;
    auto& controller = scene.CreateObject("SdkProxyController").AddComponent<Pivra::Utils::SdkProxyController>();
    controller.UseFacade(&facade);
    scene.RunFrame(1.0 / 60);
    std::int64_t called = 0;
    auto args = std::make_shared<Pivra::Api::FailedEventArgs>();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        controller.Pay(1, "p", 1, nullptr, [&](const Pivra::Api::FailedEventArgs&) { ++called; }, nullptr);
        std::thread sdk([&] {
            for (int i = 0; i < 1000; ++i) facade.OnPayFailure.Raise(&facade, args);
        });
        sdk.join();
        const std::uint64_t before = wgbench::AllocationCount();
        state.ResumeTiming();
        scene.RunFrame(1.0 / 60);   // the posted starts: each routine begins its 0.1 s wait
        scene.RunFrame(0.11);       // every routine ends and calls back
        state.PauseTiming();
        allocations += wgbench::AllocationCount() - before;
        state.ResumeTiming();
    }
    state.counters["callbacks"] = benchmark::Counter(double(called), benchmark::Counter::kAvgIterations);
    state.counters["allocs"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HandOverThousandOutcomes)->Unit(benchmark::kMicrosecond);

// One frame of a scene holding every service object of the game (bridge, service controller
// and its services, SDK controller, ad scheduler, game config, toast, back button), idle.
void BM_IdleFrameWithEveryService(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::MainThread::MarkCurrent();
    engine::Prefs::DeleteAll();
    engine::Scene scene;
    scene::BuildServices(scene, true);
    for (int i = 0; i < 30; ++i) scene.RunFrame(1.0 / 60);   // starts, splash routine and config read done
    const std::uint64_t before = wgbench::AllocationCount();
    for (auto _ : state) scene.RunFrame(1.0 / 60);
    state.counters["allocs/frame"] =
        benchmark::Counter(double(wgbench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrameWithEveryService)->Unit(benchmark::kMicrosecond);

}  // namespace
