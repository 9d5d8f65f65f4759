#include "engine/platform/FrameTimes.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

void FrameTimes::Add(double ms) {
    ms = std::max(ms, 0.0);
    const int bucket = std::min(kBuckets - 1, int(ms / kBucketMs));
    ++buckets_[std::size_t(bucket)];
    ++count_;
    max_ = std::max(max_, ms);
}

double FrameTimes::Percentile(double fraction) const {
    if (count_ == 0) return 0;
    const auto wanted = std::uint64_t(std::ceil(std::clamp(fraction, 0.0, 1.0) * double(count_)));
    std::uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += buckets_[std::size_t(b)];
        if (seen >= std::max<std::uint64_t>(wanted, 1)) return std::min((b + 1) * kBucketMs, max_);
    }
    return max_;
}

std::string FrameTimes::Summary() const {
    if (count_ == 0) return "no frames";
    return fmt::format("median {:.1f} ms, p99 {:.1f} ms, max {:.1f} ms", Percentile(0.5), Percentile(0.99), max_);
}

}  // namespace engine
