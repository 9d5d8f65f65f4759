#pragma once
// FrameTimes: how long frames kept the main thread busy (milliseconds of real time: the
// scene's frame plus presenting it, not the wait for the next one), in a fixed-size histogram
// of 0.1 ms buckets up to 100 ms (longer frames count in the last bucket; the maximum is kept
// exactly), so a soak run of hours costs no more memory than a short one. It also keeps the
// kSlowest slowest frames with what is known about them (SlowFrame), so a log names the
// frames a hitch came from. The app logs both at quit. A plain value type; adding a frame
// costs a few comparisons and never allocates.
#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// One frame as the slow-frame list keeps it.
struct SlowFrame {
    double ms = 0;               ///< frame work, milliseconds
    std::uint64_t frame = 0;     ///< the scene's frame number
    double startSeconds = 0;     ///< when its work began, steady clock seconds (to cut a profile to it)
    double renderMs = 0;         ///< of ms: the renderer's share (building and drawing the frame)
    double presentMs = 0;        ///< of ms: presenting it (buffer swap)
    int meshUploads = 0;         ///< what the renderer reported for it (RenderStats)
    int textureUploads = 0;
    int glyphsRasterized = 0;
    int drawCalls = 0;
    int fixedSteps = 0;          ///< physics steps run in it
};

class FrameTimes {
public:
    static constexpr int kSlowest = 8;

    /// Counts one frame that took `ms` milliseconds (negative counts as 0).
    void Add(double ms);
    /// Counts `frame.ms` and keeps the frame if it is among the kSlowest so far.
    void Add(const SlowFrame& frame);
    std::uint64_t count() const { return count_; }
    /// The smallest bucket bound below which `fraction` (0..1) of the frames lie, ms; 0 when
    /// empty. Resolution 0.1 ms.
    double Percentile(double fraction) const;
    double max() const { return max_; }
    /// "median M ms, p99 P ms, max X ms" (or "no frames").
    std::string Summary() const;
    /// The slowest frames kept (at most kSlowest), slowest first.
    int slowCount() const { return slowCount_; }
    const SlowFrame& slow(int i) const { return slow_[std::size_t(i)]; }
    /// The slow frames, slowest first, one fixed-format entry each, separated by "; ":
    /// "#F at S s: M ms (render R, present P; uploads U mesh T tex, glyphs G, draws D, steps N)",
    /// or "none".
    std::string SlowestSummary() const;

private:
    static constexpr int kBuckets = 1000;
    static constexpr double kBucketMs = 0.1;
    std::array<std::uint32_t, kBuckets> buckets_{};
    std::uint64_t count_ = 0;
    double max_ = 0;
    std::array<SlowFrame, kSlowest> slow_{};   ///< sorted, slowest first; the first slowCount_ are used
    int slowCount_ = 0;
};

}  // namespace engine
