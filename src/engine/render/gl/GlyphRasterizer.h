#pragma once
// Private to the renderer: turning one glyph into the coverage bitmap a glyph page holds, and a
// worker thread that does it ahead of need, so that the frame that first shows a glyph only
// copies it. The same functions run on both threads, so a glyph looks the same whichever made it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/FontLibrary.h"

namespace engine {

/// A glyph's coverage as SDL_ttf draws it, trimmed to its inked box, before any blur.
struct GlyphCoverage {
    std::vector<std::uint8_t> alpha;   ///< width × height, row by row
    int width = 0, height = 0;         ///< 0: nothing inked (a space)
    int left = 0, top = 0;             ///< the inked box's corner in the drawn surface, pixels
    int minx = 0;                      ///< the glyph's left bearing (SDL_ttf widens the surface for a negative one)
    int advance = 0;                   ///< pen advance, pixels
};

/// A glyph as a page holds it: the coverage padded by 2 × blur on every side and blurred.
struct GlyphBitmap {
    std::vector<std::uint8_t> alpha;   ///< width × height, row by row
    int width = 0, height = 0;         ///< 0: nothing to draw
    float offsetX = 0;                 ///< bitmap left from the pen position, pixels
    float offsetY = 0;                 ///< bitmap top below the line top, pixels
    int advance = 0;                   ///< pen advance, pixels (what the layout asks of the font)
};

/// Draws `codepoint` with `font` (white, blended) and trims it. False when SDL_ttf cannot draw
/// it; true with an empty coverage for a glyph without ink. Any thread, one font per thread.
bool RasterizeCoverage(TTF_Font* font, char32_t codepoint, GlyphCoverage& out);
/// The page bitmap of `coverage` with a box blur of radius `blur` pixels (0: none).
void MakeGlyphBitmap(const GlyphCoverage& coverage, int blur, GlyphBitmap& out);

/// What a glyph's key is made of: the glyph cache and the worker share it.
std::uint64_t GlyphKey(char32_t codepoint, FontFace face, bool syntheticBold, int px, int blur);

/// A thread with faces of its own that makes GlyphBitmaps asked for by the main thread. Post
/// and TakeFinished are the main thread's; the thread starts with the first Post and ends with
/// the object (or Stop).
class GlyphWorker {
public:
    struct Job {
        char32_t codepoint = 0;
        FontFace face = FontFace::Regular;
        bool syntheticBold = false;
        int px = 0;     ///< pixels per em, 1..512
        int blur = 0;   ///< shadow blur radius, pixels
        int rank = 0;   ///< 0..kRanks-1: jobs of a lower rank are done first (the likelier needs)
        char32_t previous = 0;   ///< the glyph before it in its text (same face), for its kerning; 0: none
    };
    static constexpr int kRanks = 3;

    GlyphWorker() = default;
    ~GlyphWorker();
    GlyphWorker(const GlyphWorker&) = delete;
    GlyphWorker& operator=(const GlyphWorker&) = delete;

    /// Queues `job` unless it is queued, being made or waiting already.
    void Post(const Job& job);
    struct Finished {
        Job job;
        GlyphBitmap bitmap;
        int kerning = 0;   ///< pixels between job.previous and the glyph (0 without a previous)
    };
    /// Moves every finished bitmap into `out` (emptied first); their jobs may be posted again.
    void TakeFinished(std::vector<Finished>& out);
    /// Waits until no job of rank `rank` or lower is queued or being made, at most
    /// `timeoutSeconds` of real time. False on timeout.
    bool WaitForRank(int rank, double timeoutSeconds);
    /// Ends the thread (queued jobs are dropped) and closes its faces.
    void Stop();

private:
    void Run();
    TTF_Font* FontFor(const Job& job);   ///< the worker thread's own face for the job

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queues_[kRanks];                             ///< guarded by mutex_, by rank
    std::vector<Finished> finished_;                             ///< guarded by mutex_
    bool stop_ = false;                                          ///< guarded by mutex_
    int busyRank_ = -1;                                          ///< guarded by mutex_: the job being made's rank, -1: none
    std::condition_variable done_;                               ///< a job finished
    std::unordered_set<std::uint64_t> known_;                    ///< guarded by mutex_: queued, being made or finished
    std::thread thread_;
    /// Worker thread: one face per (face, bold), set to each job's size as it comes. A face
    /// opened per size would keep its own glyph cache and size data for every size a scaled
    /// text passes through (several MiB over a panel's pop-in).
    struct OpenFont {
        TTF_Font* font = nullptr;
        int px = 0;
    };
    std::map<std::pair<int, bool>, OpenFont> fonts_;
};

}  // namespace engine
