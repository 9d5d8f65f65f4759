/*
 * Keeps frame durations as a histogram, from which percentiles are counted, and as a short sorted
 * list of the slowest frames with their details. Adding a plain number feeds the histogram and the
 * maximum; adding a SlowFrame feeds the list as well.
 */
#include "engine/platform/FrameTimes.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

void FrameTimes::Add(double ms) {
    ms = std::max(ms, 0.0);
    // A frame of 16.75 ms lands in bucket 167, which covers 16.7 to 16.8 ms.
    const int bucket = std::min(kBuckets - 1, int(ms / kBucketMs));
    ++buckets_[std::size_t(bucket)];
    ++count_;
    max_ = std::max(max_, ms);
}

void FrameTimes::Add(const SlowFrame& frame) {
    Add(frame.ms);
    if (slowCount_ == kSlowest && frame.ms <= slow_[kSlowest - 1].ms) return;
    // Insertion into a short sorted array: ties keep the earlier frame first.
    int at = std::min(slowCount_, kSlowest - 1);
    // When the list is full, at starts on the last slot, so the fastest kept frame is the one
    // overwritten.
    while (at > 0 && slow_[std::size_t(at - 1)].ms < frame.ms) {
        slow_[std::size_t(at)] = slow_[std::size_t(at - 1)];
        --at;
    }
    slow_[std::size_t(at)] = frame;
    slowCount_ = std::min(slowCount_ + 1, kSlowest);
}

double FrameTimes::Percentile(double fraction) const {
    if (count_ == 0) return 0;
    const auto wanted = std::uint64_t(std::ceil(std::clamp(fraction, 0.0, 1.0) * double(count_)));
    std::uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += buckets_[std::size_t(b)];
        // Half of 5 frames means 3 are wanted. At least one is required, or a fraction of 0 would
        // stop at an empty first bucket. The bucket's upper bound is capped by the real maximum,
        // so frames of 16.75 ms report 16.75 and not 16.8.
        if (seen >= std::max<std::uint64_t>(wanted, 1)) return std::min((b + 1) * kBucketMs, max_);
    }
    return max_;
}

std::string FrameTimes::Summary() const {
    if (count_ == 0) return "no frames";
    return fmt::format("median {:.1f} ms, p99 {:.1f} ms, max {:.1f} ms", Percentile(0.5), Percentile(0.99), max_);
}

std::string FrameTimes::SlowestSummary() const {
    if (slowCount_ == 0) return "none";
    std::string out;
    for (int i = 0; i < slowCount_; ++i) {
        const SlowFrame& f = slow_[std::size_t(i)];
        if (i > 0) out += "; ";
        out += fmt::format("#{} at {:.6f} s: {:.1f} ms (render {:.1f}, present {:.1f}; uploads {} mesh {} tex, "
                           "glyphs {}, draws {}, steps {})",
                           f.frame, f.startSeconds, f.ms, f.renderMs, f.presentMs, f.meshUploads, f.textureUploads,
                           f.glyphsRasterized, f.drawCalls, f.fixedSteps);
    }
    return out;
}

}  // namespace engine
