// Snowflake::NextId throughput from one and from eight threads. The scheme's ceiling is 4,096
// identifiers per millisecond (4.096 million a second), whatever the thread count; the
// "allocs" counter shows that drawing an id allocates nothing.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "sdk/utils/Snowflake.h"

namespace {

void BM_SnowflakeNextId(benchmark::State& state) {
    Pivra::Utils::Snowflake gen(-1);
    const std::uint64_t allocsBefore = wgbench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(gen.NextId());
    if (state.thread_index() == 0)
        state.counters["allocs"] = static_cast<double>(wgbench::AllocationCount() - allocsBefore);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnowflakeNextId)->Threads(1)->Threads(8)->UseRealTime()->MinTime(0.5);

}  // namespace
