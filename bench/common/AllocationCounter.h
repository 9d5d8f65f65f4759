#pragma once
// Counts every heap allocation of a benchmark program, on every thread, through replaced global
// operators new and delete, so that a benchmark can show a frame that allocates nothing. Every
// benchmark program links it (the cost is one relaxed atomic increment per allocation).
#include <cstdint>

namespace wgbench {

/// Allocations made by the process so far (read it around a loop and subtract).
std::uint64_t AllocationCount();

}  // namespace wgbench
