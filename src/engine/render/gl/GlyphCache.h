#pragma once
// Private to the renderer: glyph bitmaps rendered by SDL_ttf once per (character, face, pixel
// size, blur) and packed into single-channel atlas pages on the GPU. New glyphs go into a CPU
// copy of their page; Flush sends a changed page's new rows into its GL texture once the driver
// has drawn every frame that reads it, and otherwise gives the page another texture holding its
// filled rows, because writing into a texture that frames still queued in the driver read makes
// the CPU wait for them (on a software rasteriser, tens of ms).
// Glyphs likely to be drawn soon can be Prefetched: a worker thread draws them, and the frame
// that shows them only copies them. Main thread, GL current.
#include <cstdint>
#include <cstdlib>   // free
#include <memory>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/core/Math.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/gl/GlyphRasterizer.h"

namespace engine {

struct CachedGlyph {
    int page = -1;            ///< -1: nothing to draw (a space)
    Vec2 uvMin{0}, uvMax{0};
    int width = 0, height = 0;   ///< bitmap pixels
    float offsetX = 0;        ///< bitmap left from the pen position, pixels
    float offsetY = 0;        ///< bitmap top below the line top, pixels
};

class GlyphCache {
public:
    static constexpr int kPageSize = 1024;
    /// How many sizes ahead of a text being scaled are prefetched: a scale tween moves a
    /// label's text by one or two pixels per em a frame. At most GlyphWorker::kRanks.
    static constexpr int kSizesAhead = 3;
    /// The most sizes prefetched for a scaled text; one scaled further from its own size (a
    /// label shrunk to nothing) gets none until it moves.
    static constexpr int kMaxSizesToRest = 12;
    /// Glyph worker threads at most (fewer on a machine with fewer spare cores).
    static constexpr int kWorkers = 2;
    GlyphCache();
    ~GlyphCache();
    /// The glyph, rasterised into its page's CPU copy on first use (`rasterized` counts
    /// those) unless the worker had drawn it by BeginFrame. Call Flush before drawing
    /// with the page textures.
    const CachedGlyph& Get(const LaidGlyph& g, int px, int blur, int& rasterized);
    /// Has the worker draw the glyph unless it is cached or asked for already; glyphs of a
    /// lower `rank` (0..GlyphWorker::kRanks-1) are drawn first. `previous` is the glyph before
    /// it on its line in the same face (0: none), whose kerning the worker finds too.
    void Prefetch(const LaidGlyph& g, char32_t previous, int px, int blur, int rank);
    /// Waits (at most `timeoutSeconds`) until the worker has drawn every prefetch; false on
    /// timeout.
    bool WaitForPrefetch(double timeoutSeconds);
    /// The sizes (pixels per em) worth prefetching for a text drawn at `px` this frame, likeliest
    /// first, written to `ahead` (emptied first). `text` identifies the text (its string and
    /// style); `restPx` is its size unscaled. Only a text that just appeared or changed size
    /// gets any. A scaled one is taken to be on its way to its own size: the sizes between (at
    /// most kMaxSizesToRest); otherwise it goes on as it moved (kSizesAhead sizes). Call once
    /// per text drawn.
    void SizesAhead(std::uint64_t text, int px, int restPx, std::vector<int>& ahead);
    /// Once per frame, before anything is drawn: puts what the worker has drawn into the pages
    /// (telling the font library the glyphs' advances) and uploads them, into the pages' own
    /// textures when `driverIdle` (no frame drawn is still being drawn). Returns how many
    /// glyphs it added.
    std::size_t BeginFrame(bool driverIdle);
    /// Puts what the worker has drawn so far into the pages and uploads them (see Flush for
    /// `inPlace`). Returns how many glyphs it added. BeginFrame does this too.
    std::size_t Collect(bool inPlace);
    /// The page's current texture (a new one after a Flush that changed the page).
    GLuint PageTexture(int page) const { return pages_[page].texture; }
    /// A page texture replaced by Flush: draws set up with `before` use `after`.
    struct Renamed { GLuint before, after; };
    /// Uploads every page changed since the last Flush: its new rows into its own texture when
    /// `inPlace`, which only holds before anything of the frame is drawn and once the driver
    /// has drawn every frame so far (a software rasteriser would otherwise finish drawing what
    /// is queued first), else the page into a new texture. Returns the renames, valid until
    /// the next call; empty when `inPlace`.
    const std::vector<Renamed>& Flush(bool inPlace = false);
    std::size_t glyphCount() const { return glyphs_.size(); }
    void Release();

private:
    struct Page {
        GLuint texture = 0;
        int x = 0, y = 0, shelf = 0;
        struct Free { void operator()(std::uint8_t* p) const { std::free(p); } };
        /// kPageSize² coverage values (calloc'd), what the texture shows after a Flush.
        std::unique_ptr<std::uint8_t[], Free> pixels;
        bool dirty = false;
        bool uploaded = false;   ///< `texture` has storage (false: named only)
        int textureTop = 0;      ///< `y` when `texture` was filled: rows above it are final there
        /// The texture `texture` replaced, which queued frames may still read; deleted at the
        /// next replacement (0: none).
        GLuint retired = 0;
    };
    bool Place(int w, int h, int& page, int& x, int& y);
    /// Gives `texture` the page's rows from `fromRow` on (first its storage, when `allocate`).
    static void UploadPage(const Page& page, GLuint texture, int fromRow, bool allocate);
    /// Puts `bitmap` into a page and fills `out` (left empty when it has no ink or no room).
    void Put(const GlyphBitmap& bitmap, CachedGlyph& out);
    /// The blur-free coverage of (codepoint, face, bold, px), drawn here once per frame.
    const GlyphCoverage* Coverage(const LaidGlyph& g, int px, int& rasterized);
    std::vector<Page> pages_;
    std::vector<Renamed> renamed_;
    std::unordered_map<std::uint64_t, CachedGlyph> glyphs_;
    std::unordered_map<std::uint64_t, GlyphCoverage> coverages_;   ///< this frame's, by blur-free key
    std::unordered_map<std::uint64_t, int> sizes_, previousSizes_;  ///< text -> px this and the previous frame
    std::vector<GlyphWorker::Finished> taken_;                ///< reused by BeginFrame
    GlyphBitmap bitmap_;   ///< reused
    /// The glyph workers (WorkerThreads(kWorkers)); a glyph always goes to the same one, so
    /// that its shadow reuses its drawing there.
    std::vector<std::unique_ptr<GlyphWorker>> workers_;
    GlyphWorker& WorkerFor(char32_t codepoint, int px);
};

}  // namespace engine
