// Main-thread cost of showing one frame of a 30 fps 480 × 270 clip: one VideoPlayer::Update
// that takes a decoded frame (the decoding itself runs on the decoder's thread, outside the
// timing) and swaps it into the picture. The "allocs" counter is per frame shown.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "AllocationCounter.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiTexture.h"
#include "engine/video/ClipWriter.h"
#include "engine/video/VideoPlayer.h"

namespace {

void BM_VideoShowFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path clip = fs::temp_directory_path() / "wg_bench_clip_480x270.mp4";
    if (!engine::WriteGeneratedClip(clip.string(), 480, 270, 30, 90)) {
        state.SkipWithError("cannot write the clip");
        return;
    }
    engine::MainThread::MarkCurrent();
    engine::Scene scene;
    scene.AddSystem(std::make_unique<engine::NullRenderer>());
    engine::GameObject& object = scene.CreateObject("Video");
    object.AddComponent<engine::UiTexture>();
    auto& player = object.AddComponent<engine::VideoPlayer>();
    player.SetSource(clip.string());
    player.Play();
    scene.RunFrame(0);
    std::uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Wait until the next frame has been decoded, then advance exactly one frame's time.
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        const std::uint64_t before = player.framesShown();
        const std::uint64_t allocsBefore = wgbench::AllocationCount();
        state.ResumeTiming();
        scene.RunFrame(1.0 / 30.0);
        state.PauseTiming();
        allocs += wgbench::AllocationCount() - allocsBefore;
        frames += player.framesShown() - before;
        state.ResumeTiming();
    }
    state.counters["framesShown"] = static_cast<double>(frames);
    state.counters["allocsPerFrame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    player.Stop();
    fs::remove(clip);
}
BENCHMARK(BM_VideoShowFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
