#pragma once
// FrameTimes: how long frames kept the main thread busy (milliseconds of real time: the
// scene's frame plus presenting it, not the wait for the next one), in a fixed-size histogram
// of 0.1 ms buckets up to 100 ms (longer frames count in the last bucket; the maximum is kept
// exactly), so a soak run of hours costs no more memory than a short one. The app logs its
// summary at quit. A plain value type.
#include <array>
#include <cstdint>
#include <string>

namespace engine {

class FrameTimes {
public:
    /// Counts one frame that took `ms` milliseconds (negative counts as 0).
    void Add(double ms);
    std::uint64_t count() const { return count_; }
    /// The smallest bucket bound below which `fraction` (0..1) of the frames lie, ms; 0 when
    /// empty. Resolution 0.1 ms.
    double Percentile(double fraction) const;
    double max() const { return max_; }
    /// "median M ms, p99 P ms, max X ms" (or "no frames").
    std::string Summary() const;

private:
    static constexpr int kBuckets = 1000;
    static constexpr double kBucketMs = 0.1;
    std::array<std::uint32_t, kBuckets> buckets_{};
    std::uint64_t count_ = 0;
    double max_ = 0;
};

}  // namespace engine
