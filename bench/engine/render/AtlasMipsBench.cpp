// The CPU side of keeping the sprite atlas's mip levels on the GPU up to date, at the game's
// atlas size (2048 x 2112): one knife icon appended (the background painters add them a few a
// frame) and the whole image (a warm start's first upload). The uploads go nowhere; "heldKiB"
// is what the updater keeps between updates (the full chain of levels 1.. would be 5.8 MiB).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/AtlasMips.h"

namespace {

using engine::AtlasMips;

constexpr int kWidth = 2048, kHeight = 2112;

void Run(benchmark::State& state, const AtlasMips::Rect& change) {
    std::vector<std::uint8_t> image(std::size_t(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 2654435761u >> 24);
    AtlasMips mips;
    mips.Reset(kWidth, kHeight);
    std::size_t texels = 0;
    const AtlasMips::Upload upload = [&](int, const AtlasMips::Rect& r, const std::uint8_t*, int) {
        texels += std::size_t(r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
    };
    for (auto _ : state) {
        mips.Update(image.data(), {&change, 1}, upload);
        benchmark::DoNotOptimize(texels);
    }
    state.counters["heldKiB"] = double(mips.heldBytes()) / 1024.0;
    state.counters["texelsPerUpdate"] = double(texels) / double(state.iterations());
}

void BM_AtlasMipsIcon(benchmark::State& state) { Run(state, {402, 298, 501, 589}); }
void BM_AtlasMipsWholeImage(benchmark::State& state) { Run(state, {0, 0, kWidth - 1, kHeight - 1}); }

BENCHMARK(BM_AtlasMipsIcon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtlasMipsWholeImage)->Unit(benchmark::kMillisecond);

}  // namespace
