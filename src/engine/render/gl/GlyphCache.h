#pragma once
// Private to the renderer: glyph bitmaps rendered by SDL_ttf once per (character, face, pixel
// size, blur) and packed into single-channel atlas pages on the GPU. New glyphs go into a CPU
// copy of their page; Flush gives each changed page a new GL texture holding the whole page,
// because writing into a texture that frames still queued in the driver read makes the CPU
// wait for them (on a software rasteriser, tens of ms). Main thread, GL current.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/core/Math.h"
#include "engine/render/FontLibrary.h"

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
    ~GlyphCache();
    /// The glyph, rasterising it into its page's CPU copy on first use (`rasterized` counts
    /// those). Call Flush before drawing with the page textures.
    const CachedGlyph& Get(const LaidGlyph& g, int px, int blur, int& rasterized);
    /// The page's current texture (a new one after a Flush that changed the page).
    GLuint PageTexture(int page) const { return pages_[page].texture; }
    /// A page texture replaced by Flush: draws set up with `before` use `after`.
    struct Renamed { GLuint before, after; };
    /// Uploads every page changed since the last Flush into a new texture (the old one is
    /// deleted; the driver frees it once queued frames are done with it). Returns the renames,
    /// valid until the next call; usually empty.
    const std::vector<Renamed>& Flush();
    std::size_t glyphCount() const { return glyphs_.size(); }
    void Release();

private:
    struct Page {
        GLuint texture = 0;
        int x = 0, y = 0, shelf = 0;
        std::vector<std::uint8_t> pixels;   ///< kPageSize² coverage values, what the texture shows after a Flush
        bool dirty = false;
    };
    bool Place(int w, int h, int& page, int& x, int& y);
    static GLuint UploadPage(const Page& page);
    std::vector<Page> pages_;
    std::vector<Renamed> renamed_;
    std::unordered_map<std::uint64_t, CachedGlyph> glyphs_;
};

}  // namespace engine
