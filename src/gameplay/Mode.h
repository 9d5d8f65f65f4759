#pragma once
// The two ways to play a run.
#include <cstdint>

namespace gameplay {

/// `Normal`: the stage climbs without end. `Challenges`: every completed cycle of five wheels
/// raises the persisted challenge level.
enum class Mode : std::int32_t { Normal = 0, Challenges = 1 };

}  // namespace gameplay
