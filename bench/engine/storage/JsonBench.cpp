// JSON reading: the bounds check that runs before every parse (nesting depth and size) against
// the parse itself, on the largest shipped data file (the knife designs, about 20 KB).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/storage/Files.h"
#include "engine/storage/Json.h"

namespace {

const std::string& KnivesText() {
    static const std::string text =
        engine::Files::ReadAllText(std::filesystem::path(WG_ASSETS_DIR) / "art" / "knives.json").valueOr("[]");
    return text;
}

void BM_JsonCheckBounds(benchmark::State& state) {
    const std::string& text = KnivesText();
    for (auto _ : state) benchmark::DoNotOptimize(engine::CheckJsonBounds(text).ok());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonCheckBounds)->Unit(benchmark::kMicrosecond);

void BM_JsonParse(benchmark::State& state) {
    const std::string& text = KnivesText();
    for (auto _ : state) benchmark::DoNotOptimize(engine::JsonValue::Parse(text).ok());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMicrosecond);

}  // namespace
