#pragma once
// Private to the renderer: glyph bitmaps rendered by SDL_ttf once per (character, face, pixel
// size, blur) and packed into single-channel atlas pages on the GPU. Main thread, GL current.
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
    /// The glyph, rasterising and uploading it on first use (`rasterized` counts those).
    const CachedGlyph& Get(const LaidGlyph& g, int px, int blur, int& rasterized);
    GLuint PageTexture(int page) const { return pages_[page].texture; }
    std::size_t glyphCount() const { return glyphs_.size(); }
    void Release();

private:
    struct Page { GLuint texture = 0; int x = 0, y = 0, shelf = 0; };
    bool Place(int w, int h, int& page, int& x, int& y);
    std::vector<Page> pages_;
    std::unordered_map<std::uint64_t, CachedGlyph> glyphs_;
};

}  // namespace engine
