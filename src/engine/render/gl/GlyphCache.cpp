#include "engine/render/gl/GlyphCache.h"

#include <algorithm>

#include <SDL2/SDL.h>

namespace engine {

namespace {

// Two box-blur passes each way approximate a gaussian well enough for a soft text shadow.
void BoxBlur(std::vector<std::uint8_t>& a, int w, int h, int r) {
    std::vector<std::uint8_t> tmp(a.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int k = -r; k <= r; ++k) sum += a[y * w + std::clamp(x + k, 0, w - 1)];
                tmp[y * w + x] = static_cast<std::uint8_t>(sum / (2 * r + 1));
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int k = -r; k <= r; ++k) sum += tmp[std::clamp(y + k, 0, h - 1) * w + x];
                a[y * w + x] = static_cast<std::uint8_t>(sum / (2 * r + 1));
            }
    }
}

}  // namespace

GlyphCache::~GlyphCache() = default;

void GlyphCache::Release() {
    for (Page& p : pages_)
        if (p.texture) glDeleteTextures(1, &p.texture);
    pages_.clear();
    glyphs_.clear();
}

bool GlyphCache::Place(int w, int h, int& page, int& x, int& y) {
    if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!pages_.empty()) {
            Page& p = pages_.back();
            if (p.x + w + 2 > kPageSize) {
                p.x = 0;
                p.y += p.shelf;
                p.shelf = 0;
            }
            if (p.y + h + 2 <= kPageSize) {
                page = static_cast<int>(pages_.size()) - 1;
                x = p.x + 1;
                y = p.y + 1;
                p.x += w + 2;
                p.shelf = std::max(p.shelf, h + 2);
                return true;
            }
        }
        Page fresh;
        fresh.pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
        fresh.texture = UploadPage(fresh);
        pages_.push_back(std::move(fresh));
    }
    return false;
}

GLuint GlyphCache::UploadPage(const Page& page) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, page.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

const std::vector<GlyphCache::Renamed>& GlyphCache::Flush() {
    renamed_.clear();
    for (Page& p : pages_) {
        if (!p.dirty) continue;
        const GLuint fresh = UploadPage(p);
        renamed_.push_back({p.texture, fresh});
        glDeleteTextures(1, &p.texture);
        p.texture = fresh;
        p.dirty = false;
    }
    return renamed_;
}

const CachedGlyph& GlyphCache::Get(const LaidGlyph& g, int px, int blur, int& rasterized) {
    const std::uint64_t key = static_cast<std::uint64_t>(g.codepoint) | (static_cast<std::uint64_t>(g.face) << 21) |
                              (static_cast<std::uint64_t>(g.syntheticBold) << 23) |
                              (static_cast<std::uint64_t>(px & 0xFFFF) << 24) |
                              (static_cast<std::uint64_t>(blur & 0xFF) << 40);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    CachedGlyph& out = glyphs_[key];
    TTF_Font* font = FontLibrary::Get().Font(g.face, px, g.syntheticBold);
    if (!font || g.codepoint == ' ' || g.codepoint == '\t') return out;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font, g.codepoint, &minx, &maxx, &miny, &maxy, &advance);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, g.codepoint, SDL_Color{255, 255, 255, 255});
    if (!s) return out;
    ++rasterized;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return out;
    // Trim to the inked area: surfaces are a whole line tall.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    const auto alphaAt = [&](int x, int y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        return static_cast<std::uint8_t>(row[x] >> 24);
    };
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x); y0 = std::min(y0, y);
                x1 = std::max(x1, x); y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        SDL_FreeSurface(argb);
        return out;
    }
    const int pad = blur * 2;
    const int w = x1 - x0 + 1 + 2 * pad, h = y1 - y0 + 1 + 2 * pad;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * h, 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) alpha[(y - y0 + pad) * w + (x - x0 + pad)] = alphaAt(x, y);
    SDL_FreeSurface(argb);
    if (blur > 0) BoxBlur(alpha, w, h, blur);
    int page = 0, ax = 0, ay = 0;
    if (!Place(w, h, page, ax, ay)) return out;
    Page& target = pages_[std::size_t(page)];
    for (int y = 0; y < h; ++y)
        std::copy_n(alpha.data() + std::size_t(y) * w, w, target.pixels.data() + std::size_t(ay + y) * kPageSize + ax);
    target.dirty = true;
    out.page = page;
    out.width = w;
    out.height = h;
    // SDL_ttf widens the surface to the left for glyphs that reach behind the pen.
    out.offsetX = static_cast<float>(x0 - pad + std::min(minx, 0));
    out.offsetY = static_cast<float>(y0 - pad);
    out.uvMin = Vec2(ax, ay) / float(kPageSize);
    out.uvMax = Vec2(ax + w, ay + h) / float(kPageSize);
    return out;
}

}  // namespace engine
