#pragma once
// When the phases of the process's start-up ended, for one log line after the first frame
// ("Whirlgrove: start-up timeline (ms after start): prefs 6, context 110, ..."), so that a slow
// start shows where its time went without a profiler. Times are milliseconds of the steady
// clock since the process started (static initialisation, before main()). Any thread.
#include <string>
#include <string_view>

namespace engine::StartupTimeline {

/// Notes that `phase` (a short fixed name) ended now.
void Mark(std::string_view phase);
/// Milliseconds since the process started.
double Now();
/// The marks in the order of their times, "name ms" separated by ", ".
std::string Summary();
/// Forgets the marks (a new start in the same process).
void Reset();

}  // namespace engine::StartupTimeline
