/*
 * Collects named moments as milliseconds since this module's static initialisation and joins them
 * into one line of text. Mark appends to a shared list under a mutex, Summary sorts a copy of it,
 * and Reset empties it without moving the zero point.
 */
#include "engine/core/StartupTimeline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::StartupTimeline {

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

std::mutex lock;
std::vector<std::pair<double, std::string>> marks;

}  // namespace

double Now() { return std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count(); }

void Mark(std::string_view phase) {
    const double at = Now();
    std::lock_guard guard(lock);
    marks.emplace_back(at, std::string(phase));
}

std::string Summary() {
    std::vector<std::pair<double, std::string>> sorted;
    {
        std::lock_guard guard(lock);
        sorted = marks;
    }
    // Mark reads the clock before taking the lock, so threads may append out of time order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [at, name] : sorted) {
        if (!out.empty()) out += ", ";
        out += name + " " + std::to_string(std::lround(at));
    }
    return out;
}

void Reset() {
    std::lock_guard guard(lock);
    marks.clear();
}

}  // namespace engine::StartupTimeline
