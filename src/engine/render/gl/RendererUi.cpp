// The UI half of the GL renderer: the background, atlas sprites, nine-slices, fills, pictures and
// text, batched into as few draws as the textures and clip rects allow.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <new>
#include <cmath>
#include <set>
#include <tuple>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/RendererGpu.h"

namespace engine {

namespace {


const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScale;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos * uScale, 0.0, 1.0);
}
)";

// Fragment shaders by UiMode.
const char* const kUiFs[kUiModeCount] = {
    R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vColor * texture(uTex, vUv); }
)",
    R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vColor * vec4(1.0, 1.0, 1.0, texture(uTex, vUv).r); }
)",
    // Reads vUv, though only in a branch never taken (uNever is never set), so that its inputs
    // are those of the other UI programs, the background's and the particles': a software
    // rasteriser (llvmpipe) compiles a triangle-set-up routine per set of fragment inputs at
    // every launch, not cached like the shaders, ~5 ms on the start-up's path each. The cost:
    // interpolating vUv over plain fills, a few per cent of their pixels' work.
    R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform bool uNever;
void main() {
    fragColor = vColor;
    if (uNever) fragColor.xy *= vUv;
}
)"};

// The gradient is rounded to 8 bits as the framebuffer would store it, and the glow (uGlow:
// its colour and alpha in 0..255) is added in 8-bit steps, as additive blending over a stored
// gradient adds it: the same picture as a gradient pass with a blended glow pass over it.
const char* kBackgroundFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uGlow;
void main() {
    float f = 1.0 - smoothstep(0.0, 1.0, length(vUv));
    float a = floor(uGlow.a * f * f + 0.5);
    vec3 glow = floor(uGlow.rgb * a / 255.0 + 0.5);
    vec3 base = floor(vColor.rgb * 255.0 + 0.5);
    fragColor = vec4(min(base + glow, 255.0) / 255.0, vColor.a);
}
)";

std::uint8_t Byte(float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Accumulates UI triangles and cuts a new batch whenever texture, mode or clip changes.
class UiBuilder {
public:
    UiBuilder(std::vector<UiVertex>& verts, std::vector<UiBatch>& batches) : v_(verts), b_(batches) {}

    void Use(GLuint texture, int mode, bool clip, const glm::ivec4& scissor) {
        if (!b_.empty()) {
            UiBatch& last = b_.back();
            if (last.texture == texture && last.mode == mode && last.clip == clip && (!clip || last.scissor == scissor)) return;
            if (last.count == 0) { last = {texture, mode, clip, scissor, v_.size(), 0}; return; }
        }
        b_.push_back({texture, mode, clip, scissor, v_.size(), 0});
    }
    void Tri(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        v_.push_back(a);
        v_.push_back(b);
        v_.push_back(c);
        b_.back().count += 3;
    }
    // A quad given by local corners (min, max) around `centre` rotated by (cos, sin).
    void Quad(const Vec2& centre, float cs, float sn, const Vec2& p0, const Vec2& p1, const Vec2& uv0,
              const Vec2& uv1, const Color& c) {
        const UiVertex a = Make(centre, cs, sn, {p0.x, p0.y}, {uv0.x, uv1.y}, c);
        const UiVertex b = Make(centre, cs, sn, {p1.x, p0.y}, {uv1.x, uv1.y}, c);
        const UiVertex d = Make(centre, cs, sn, {p1.x, p1.y}, {uv1.x, uv0.y}, c);
        const UiVertex e = Make(centre, cs, sn, {p0.x, p1.y}, {uv0.x, uv0.y}, c);
        Tri(a, b, d);
        Tri(a, d, e);
    }
    static UiVertex Make(const Vec2& centre, float cs, float sn, const Vec2& p, const Vec2& uv, const Color& c) {
        return {centre.x + p.x * cs - p.y * sn, centre.y + p.x * sn + p.y * cs, uv.x, uv.y,
                Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    }

private:
    std::vector<UiVertex>& v_;
    std::vector<UiBatch>& b_;
};

/// Whether every texel of `sprite` and of the padding around it is opaque white, so that
/// sampling it anywhere at its full-size level gives exactly 1: such a quad is drawn with its
/// vertex colour alone. Looked at once per sprite and atlas version.
bool SolidWhite(Renderer::Gpu& g, const SpriteAtlas& atl, const AtlasSprite& sprite) {
    if (g.atlasSolidVersion != atl.version() || g.atlasSolid.size() != atl.sprites().size()) {
        g.atlasSolid.assign(atl.sprites().size(), -1);
        g.atlasSolidVersion = atl.version();
    }
    std::int8_t& solid = g.atlasSolid[std::size_t(&sprite - atl.sprites().data())];
    if (solid < 0) {
        constexpr int kPad = SpriteAtlas::kPad;
        const int x0 = std::max(0, sprite.x - kPad), y0 = std::max(0, sprite.y - kPad);
        const int x1 = std::min(atl.width(), sprite.x + sprite.width + kPad);
        const int y1 = std::min(atl.height(), sprite.y + sprite.height + kPad);
        // An atlas whose image is not (or no longer) held on the CPU has nothing to look at.
        solid = atl.pixels().size() >= std::size_t(atl.width()) * atl.height() * 4 ? 1 : 0;
        g.atlasRowsRead |= solid == 1;
        for (int y = y0; y < y1 && solid; ++y) {
            const std::uint8_t* row = atl.pixels().data() + (std::size_t(y) * atl.width() + x0) * 4;
            solid = std::all_of(row, row + std::size_t(x1 - x0) * 4, [](std::uint8_t b) { return b == 255; });
        }
    }
    return solid == 1;
}

/// Whether `q` shows any part of `sprite` smaller than its texels (pixels per texel below 1):
/// then the atlas's smaller mip levels, where neighbours bleed in, are sampled.
bool Minified(const UiQuad& q, const AtlasSprite& sprite, float pixelsPerUnit) {
    const Vec2 size = q.rect.size * pixelsPerUnit;
    const Vec2 texels(sprite.width, sprite.height);
    if (q.sliced && sprite.border > 0) {
        // The corners show `border` texels in b units, the middle the texels between them.
        const float border = float(sprite.border);
        const float b = std::min({border, q.rect.size.x * 0.5f, q.rect.size.y * 0.5f}) * pixelsPerUnit;
        if (b < border) return true;
        for (int axis = 0; axis < 2; ++axis)
            if (size[axis] - 2 * b > 0 && size[axis] - 2 * b < texels[axis] - 2 * border) return true;
        return false;
    }
    return size.x < texels.x || size.y < texels.y;
}

/// The blur radius of a text shadow at `px` pixels per em.
int ShadowBlur(int px) { return std::clamp(px / 16, 1, 6); }

glm::ivec4 Scissor(const UiRect& clip, const CanvasMapping& map) {
    const float x0 = map.drawable.x * 0.5f + (clip.center.x - clip.size.x * 0.5f) * map.scale;
    const float y0 = map.drawable.y * 0.5f + (clip.center.y - clip.size.y * 0.5f) * map.scale;
    const int x = static_cast<int>(std::floor(x0)), y = static_cast<int>(std::floor(y0));
    const int w = static_cast<int>(std::ceil(clip.size.x * map.scale)), h = static_cast<int>(std::ceil(clip.size.y * map.scale));
    return {x, y, std::max(w, 0), std::max(h, 0)};
}

}  // namespace

void InitUiGpu(Renderer::Gpu& g) {
    for (int mode = 0; mode < kUiModeCount; ++mode) {
        UiProgram& p = g.ui[mode];
        p.id = BuildProgram(kUiVs, kUiFs[mode]);
        p.scale = glGetUniformLocation(p.id, "uScale");
        p.tex = glGetUniformLocation(p.id, "uTex");
    }
    g.background.id = BuildProgram(kUiVs, kBackgroundFs);
    g.background.scale = glGetUniformLocation(g.background.id, "uScale");
    g.background.glow = glGetUniformLocation(g.background.id, "uGlow");
    glGenVertexArrays(1, &g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glBindVertexArray(0);
}

namespace {

using Rect = AtlasMips::Rect;

using AtlasPage = Renderer::Gpu::AtlasPage;

/// Sends texels of a mip level to the bound texture (an AtlasMips::Upload).
void UploadLevel(int level, const Rect& r, const std::uint8_t* texels, int rowLength) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexSubImage2D(GL_TEXTURE_2D, level, r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1, GL_RGBA, GL_UNSIGNED_BYTE, texels);
}

/// The atlas image's texel at the top left of `area` (rows of the whole image's length follow).
const std::uint8_t* PageOrigin(const SpriteAtlas& atl, const SpriteAtlas::Page& area) {
    return atl.pixels().data() + (std::size_t(area.row0) * std::size_t(atl.width()) + std::size_t(area.col0)) * 4;
}

/// Sends the level-0 rectangles `imageRects` of the atlas image, and what they change at every
/// smaller level (averaged by the page's mips), to the page's texture, as far as they lie in
/// its rows. They hold the changes up to atlas version `upTo`: the rows above the main page
/// are waited for only when those changes are not all readable yet.
void UploadRects(Renderer::Gpu& g, const SpriteAtlas& atl, AtlasPage& page, const std::vector<Rect>& imageRects,
                 std::uint64_t upTo = ~std::uint64_t(0)) {
    const SpriteAtlas::Page& area = page.area;
    const std::vector<Rect> rects = SpriteAtlas::ClipTo(imageRects, area);
    if (rects.empty()) return;
    if (area.row0 < atl.mainRow() && atl.ReadableVersion() < std::min(upTo, atl.version())) atl.SyncFile();
    const std::uint8_t* image = PageOrigin(atl, area);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, atl.width());
    for (const Rect& r : rects)
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        image + (std::size_t(r.y0) * atl.width() + r.x0) * 4);
    page.mips.Update(image, rects, UploadLevel, atl.width(), !page.keptSent);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    g.atlasRowsRead = true;
}

/// Once a sealed atlas is all in the textures, nothing changes any more; once the texture holds
/// the whole image, it is all that is drawn from. (Textures of pages keep the atlas's pixels
/// for the whole image a later frame may want: an image read back from the cache or made in
/// its file stays in the file's pages, which come into memory only when read.)
void ReleaseSealedAtlas(Renderer::Gpu& g, SpriteAtlas& atl) {
    for (AtlasPage& page : g.atlasPages) {
        page.mips.Release();
        page.uploaded.clear();
    }
    // With a sprite on no page, a later frame may still want the whole image.
    if (!g.atlasWhole &&
        std::any_of(atl.sprites().begin(), atl.sprites().end(), [](const AtlasSprite& s) { return s.page < 0; }))
        return;
    // Which sprites are plain white shows only in the pixels: look at every one while they
    // are still here (the answers hold for this atlas version, which the release keeps).
    for (const AtlasSprite& s : atl.sprites()) SolidWhite(g, atl, s);
    atl.ReleasePixels();
}

bool SamePages(const std::vector<AtlasPage>& have, const std::vector<SpriteAtlas::Page>& want) {
    if (have.size() != want.size()) return false;
    for (std::size_t i = 0; i < want.size(); ++i)
        if (!(have[i].area == want[i])) return false;
    return true;
}

}  // namespace

void UploadAtlas(Renderer::Gpu& g, SpriteAtlas& atl, RenderStats& stats, std::uint64_t upTo) {
    assert(!atl.layoutOnly() && "a layout-only atlas has no pixels to draw");
    // A new image starts again from its pages.
    if (!g.atlasPages.empty() && g.atlasImageVersion != atl.imageVersion() && atl.version() != g.atlasVersion) g.atlasWhole = false;
    const std::vector<SpriteAtlas::Page> want =
        g.atlasWhole ? std::vector<SpriteAtlas::Page>{{0, atl.height(), 0, atl.width()}} : atl.pages();
    const bool whole = g.atlasImageVersion != atl.imageVersion() || !SamePages(g.atlasPages, want);
    assert((!whole || !atl.pixels().empty()) && "the atlas's pixels were released before this renderer had them");
    if (whole) {
        // Storage for every level at once; only the painted sprites go up. Room reserved for
        // sprites still to come holds nothing worth sending, and a rectangle of it is uploaded
        // when a sprite is Appended there. The levels averaged on a worker are the pages'.
        std::vector<AtlasMips> prepared = atl.sealed() ? atl.TakeMips() : std::vector<AtlasMips>();
        const std::vector<SpriteAtlas::Page> pages = atl.pages();
        if (prepared.size() != want.size() || want != pages) prepared.clear();
        if (prepared.empty() && g.atlasWhole && atl.sealed())
            if (AtlasMips whole = atl.TakeWholeMips(); whole.levels() > 0) prepared.push_back(std::move(whole));
        for (const AtlasPage& page : g.atlasPages) glDeleteTextures(1, &page.texture);
        g.atlasPages.clear();
        g.atlasPages.resize(want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            AtlasPage& page = g.atlasPages[i];
            const SpriteAtlas::Page& area = page.area = want[i];
            if (!prepared.empty()) page.mips = std::move(prepared[i]);
            else page.mips.Reset(area.cols, area.rows);
            glGenTextures(1, &page.texture);
            glBindTexture(GL_TEXTURE_2D, page.texture);
            glTexStorage2D(GL_TEXTURE_2D, page.mips.levels(), GL_RGBA8, area.cols, area.rows);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            ++stats.textureUploads;
            if (atl.sealed()) {
                // Complete (read back from the cache): the sprites a frame draws go up as it
                // draws them, the rest a few MiB a frame (UploadAtlasPieces), so no frame sends
                // it all. The small levels, which every sprite's reach, are made whole first (on
                // a worker when the atlas was loaded), so that each piece's levels come out exact.
                if (prepared.empty())
                    page.mips.Update(PageOrigin(atl, area),
                                     atl.SpriteRects(area), [](int, const Rect&, const std::uint8_t*, int) {}, atl.width());
                // The small levels are complete: sent now, a call a level, not again with each sprite.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                page.mips.UploadKept(UploadLevel);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                page.keptSent = true;
                page.uploaded.resize(atl.sprites().size());
                for (std::size_t k = 0; k < atl.sprites().size(); ++k) {
                    const Rect r = SpriteAtlas::PaddedRect(atl.sprites()[k]);
                    page.uploaded[k] = SpriteAtlas::ClipTo({&r, 1}, area).empty() ? 1 : 0;   // nothing in it
                }
                page.pieceNext = 0;
            } else {
                UploadRects(g, atl, page, atl.SpriteRects());
            }
        }
        upTo = atl.version();
    } else {
        upTo = std::min(upTo, atl.version());
        std::vector<Rect> rects;
        for (const SpriteAtlas::Change& c : atl.changesSince(g.atlasVersion)) {
            if (c.version > upTo) break;   // oldest first
            rects.push_back({c.x, c.y, c.x + c.width - 1, c.y + c.height - 1});
            ++stats.textureUploads;
        }
        if (!rects.empty())
            for (AtlasPage& page : g.atlasPages) UploadRects(g, atl, page, rects, upTo);
    }
    g.atlasVersion = upTo;
    g.atlasImageVersion = atl.imageVersion();
    if (atl.sealed() && upTo == atl.version() && !g.AtlasSending()) ReleaseSealedAtlas(g, atl);
}

void UploadWholeAtlas(Renderer::Gpu& g, SpriteAtlas& atl, RenderStats& stats) {
    if (g.atlasWhole) return;
    g.atlasWhole = true;
    if (!g.atlasPages.empty()) UploadAtlas(g, atl, stats);
}

void UploadAtlasSprite(Renderer::Gpu& g, SpriteAtlas& atl, const AtlasSprite& sprite) {
    const int index = g.atlasWhole ? 0 : sprite.page;
    if (index < 0 || std::size_t(index) >= g.atlasPages.size()) return;
    AtlasPage& page = g.atlasPages[std::size_t(index)];
    if (page.uploaded.empty()) return;
    std::uint8_t& sent = page.uploaded[std::size_t(&sprite - atl.sprites().data())];
    if (sent) return;
    sent = 1;
    UploadRects(g, atl, page, {SpriteAtlas::PaddedRect(sprite)});
}

void UploadAtlasPieces(Renderer::Gpu& g, SpriteAtlas& atl, RenderStats& stats) {
    std::size_t bytes = 0;
    const std::vector<AtlasSprite>& sprites = atl.sprites();
    for (AtlasPage& page : g.atlasPages) {
        if (page.uploaded.empty()) continue;
        std::vector<Rect> rects;
        for (; page.pieceNext < sprites.size() && bytes < Renderer::Gpu::kAtlasPieceBytes; ++page.pieceNext) {
            std::uint8_t& sent = page.uploaded[page.pieceNext];
            if (sent) continue;
            sent = 1;
            const Rect r = SpriteAtlas::PaddedRect(sprites[page.pieceNext]);
            rects.push_back(r);
            bytes += std::size_t(r.x1 - r.x0 + 1) * std::size_t(r.y1 - r.y0 + 1) * 4;
        }
        if (!rects.empty()) {
            AtlasMips::MergeTouching(rects);
            UploadRects(g, atl, page, rects);
            ++stats.textureUploads;
        }
        if (page.pieceNext >= sprites.size()) {
            page.uploaded.clear();
            page.mips.Release();
        }
    }
    if (!g.AtlasSending()) ReleaseSealedAtlas(g, atl);
}

void Renderer::DrawBackground(const Color& top, const Color& bottom, const TexturePtr* picture, const Camera* glow) {
    Gpu& g = *gpu_;
    const CanvasMapping map = canvas();
    const Vec2 h = map.visibleSize * 0.5f;
    const bool hasGlow = !picture && glow && glow->glowColor.a > 0 && glow->glowRadius > 0;
    Vec2 centre(0);
    float r = 1;
    if (hasGlow) {
        centre = Vec2((glow->glowCenter.x - 0.5f) * map.visibleSize.x, (glow->glowCenter.y - 0.5f) * map.visibleSize.y);
        r = glow->glowRadius * map.visibleSize.y;
    }
    // Cover the screen: a picture keeps its aspect and is cropped. Without one, uv is the
    // offset from the glow's centre in radii.
    Vec2 uv0(0), uv1(1);
    if (picture && (*picture)->width() > 0) {
        const float pa = float((*picture)->width()) / float((*picture)->height()), sa = h.x / h.y;
        if (pa > sa) { const float k = sa / pa; uv0.x = 0.5f - k * 0.5f; uv1.x = 0.5f + k * 0.5f; }
        else { const float k = pa / sa; uv0.y = 0.5f - k * 0.5f; uv1.y = 0.5f + k * 0.5f; }
    } else {
        uv0 = Vec2(-h.x - centre.x, h.y - centre.y) / r;
        uv1 = Vec2(h.x - centre.x, -h.y - centre.y) / r;
    }
    const auto v = [&](float x, float y, float uu, float vv, const Color& c) {
        return UiVertex{x, y, uu, vv, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    };
    const UiVertex quad[6] = {v(-h.x, h.y, uv0.x, uv0.y, top),    v(h.x, h.y, uv1.x, uv0.y, top),
                              v(h.x, -h.y, uv1.x, uv1.y, bottom), v(-h.x, h.y, uv0.x, uv0.y, top),
                              v(h.x, -h.y, uv1.x, uv1.y, bottom), v(-h.x, -h.y, uv0.x, uv1.y, bottom)};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const Vec2 scale(2.0f * map.scale / map.drawable.x, 2.0f * map.scale / map.drawable.y);
    if (picture) {
        const UiProgram& p = g.ui[kUiRgba];
        glUseProgram(p.id);
        glUniform2f(p.scale, scale.x, scale.y);
        glUniform1i(p.tex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.Texture(*picture, stats_));
    } else {
        glUseProgram(g.background.id);
        glUniform2f(g.background.scale, scale.x, scale.y);
        const Color c = hasGlow ? glow->glowColor : Color(0, 0, 0, 0);
        glUniform4f(g.background.glow, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    }
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    FillBuffer(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
    stats_.triangles += 2;
    glBindVertexArray(0);
}

void Renderer::WillDraw(const UiDrawList& provided, const UiDrawList& immediate) {
    // Only while the shader warm-up may still hold GL (the first frame): the glyph workers draw
    // the frame's texts while this thread waits for it, instead of this thread after it.
    if (!awaitPrepared_) return;
    for (const UiDrawList* list : {&provided, &immediate})
        for (const UiText& t : list->texts)
            if (!t.text.empty() && t.fontSize > 0) PrefetchGlyphs(t.text, t.fontSize, t.shadow, 0);
    glyphsAwaited_ = true;
}

void Renderer::PrefetchGlyphs(const std::string& text, float fontSize, bool shadow, int rank) {
    Gpu& g = *gpu_;
    FontLibrary& fonts = FontLibrary::Get();
    if (!fonts.available()) return;
    const int px = std::max(1, static_cast<int>(std::lround(fontSize * canvas().scale)));
    bool bold = false;
    char32_t previous = 0;
    FontFace previousFace = FontFace::Regular;
    const std::string_view s = text;
    for (std::size_t i = 0; i < s.size();) {
        if (s.substr(i, 3) == "[b]" || s.substr(i, 4) == "[/b]") {
            bold = s[i + 1] == 'b';
            i += bold ? 3 : 4;
            previous = 0;
            continue;
        }
        const char32_t cp = DecodeUtf8(s, i);
        if (cp == '\n' || cp == '\r') {
            previous = 0;
            continue;
        }
        LaidGlyph lg;
        lg.codepoint = cp;
        lg.face = fonts.FaceFor(cp, bold, &lg.syntheticBold);
        // The face at this size is opened now too, not in the frame that first lays it out.
        fonts.Font(lg.face, px, lg.syntheticBold);
        const char32_t before = previous && previousFace == lg.face ? previous : 0;
        if (shadow) g.glyphs.Prefetch(lg, before, px, ShadowBlur(px), rank);
        g.glyphs.Prefetch(lg, before, px, 0, rank);
        previous = cp;
        previousFace = lg.face;
    }
}

void Renderer::DrawUi(const UiDrawList& list) {
    if (list.quads.empty() && list.texts.empty()) return;
    Gpu& g = *gpu_;
    const CanvasMapping map = canvas();
    SpriteAtlas& atl = atlas();

    // Ascending depth, then submission order (quads before texts of the same depth). The keys
    // are unique, so an unstable sort gives that order without a stable sort's buffer.
    std::vector<UiRef>& order = g.uiOrder;
    order.clear();
    for (std::size_t i = 0; i < list.quads.size(); ++i) order.push_back({list.quads[i].depth, false, i});
    for (std::size_t i = 0; i < list.texts.size(); ++i) order.push_back({list.texts[i].depth, true, i});
    std::sort(order.begin(), order.end(), [](const UiRef& a, const UiRef& b) {
        return std::tie(a.depth, a.text, a.index) < std::tie(b.depth, b.text, b.index);
    });

    g.uiVerts.clear();
    std::vector<UiBatch>& batches = g.uiBatches;
    batches.clear();
    UiBuilder ui(g.uiVerts, batches);
    static std::set<std::string, std::less<>> warned;
    TextLayoutResult& layout = g.uiLayout;
    // A sprite outside the main page: the texture becomes the whole image before anything of
    // this frame is batched from it.
    if (!g.atlasPages.empty() && !g.atlasWhole)
        for (const UiQuad& q : list.quads)
            if (const AtlasSprite* s = q.texture || q.sprite.empty() ? nullptr : atl.Find(q.sprite); s && s->page < 0) {
                Log::Debug(fmt::format("Render: the atlas texture takes the whole image for \"{}\"", s->name));
                UploadWholeAtlas(g, atl, stats_);
                break;
            }

    for (const UiRef& ref : order) {
        if (!ref.text) {
            const UiQuad& q = list.quads[ref.index];
            GLuint tex = 0;
            int mode = kUiSolid;
            Vec2 uvMin(0), uvMax(1);
            int border = 0;
            Vec2 atlasSize(1);
            if (q.texture) {
                const Picture* pic = FindPicture(q.texture);
                if (!pic) continue;
                GLuint& id = g.pictures[q.texture];
                std::uint64_t& uploaded = g.pictureVersions[q.texture];
                const Texture& t = *pic->image;
                // A picture whose pixels change (a video frame) is uploaded again on its next draw.
                if (!id || uploaded != t.version()) {
                    const bool fresh = !id;
                    if (fresh) glGenTextures(1, &id);
                    glBindTexture(GL_TEXTURE_2D, id);
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                 t.pixels().data());
                    if (fresh) {
                        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                    }
                    uploaded = t.version();
                    ++stats_.textureUploads;
                }
                tex = id;
                mode = kUiRgba;
            } else if (!q.sprite.empty()) {
                const AtlasSprite* s = atl.Find(q.sprite);
                const AtlasPage* page = !s || g.atlasPages.empty() ? nullptr
                                        : g.atlasWhole                 ? &g.atlasPages[0]
                                        : s->page >= 0 && std::size_t(s->page) < g.atlasPages.size() ? &g.atlasPages[std::size_t(s->page)]
                                                                                                    : nullptr;
                if (!page) {
                    if (warned.insert(q.sprite).second) Log::Warn(fmt::format("Render: unknown sprite \"{}\"", q.sprite));
                    continue;
                }
                uvMin = g.atlasWhole ? s->uvMin : s->pageUvMin;
                uvMax = g.atlasWhole ? s->uvMax : s->pageUvMax;
                border = s->border;
                atlasSize = Vec2(page->area.cols, page->area.rows);
                UploadAtlasSprite(g, atl, *s);
                if (!SolidWhite(g, atl, *s) || Minified(q, *s, map.scale)) {
                    tex = page->texture;
                    mode = kUiRgba;
                }
            }
            ui.Use(tex, mode, q.clip, q.clip ? Scissor(q.clipRect, map) : glm::ivec4(0));
            const float rad = Rad(q.rotationDegrees);
            const float cs = std::cos(rad), sn = std::sin(rad);
            const Vec2 h = q.rect.size * 0.5f;
            const float amount = std::clamp(q.fillAmount, 0.0f, 1.0f);
            ++stats_.uiQuads;
            if (q.fill == UiFill::Horizontal || q.fill == UiFill::Vertical) {
                if (amount <= 0) continue;
                Vec2 p1 = h, uv1 = uvMax;
                Vec2 uv0 = uvMin;
                if (q.fill == UiFill::Horizontal) {
                    p1.x = -h.x + q.rect.size.x * amount;
                    uv1.x = uvMin.x + (uvMax.x - uvMin.x) * amount;
                    ui.Quad(q.rect.center, cs, sn, -h, p1, uv0, uv1, q.color);
                } else {
                    // From the bottom up; the atlas's v grows downwards.
                    p1.y = -h.y + q.rect.size.y * amount;
                    uv0.y = uvMax.y - (uvMax.y - uvMin.y) * amount;
                    ui.Quad(q.rect.center, cs, sn, -h, p1, uv0, uvMax, q.color);
                }
            } else if (q.fill == UiFill::Radial360 && amount < 1) {
                if (amount <= 0) continue;
                // A fan clockwise from 12 o'clock, through the square's corners so it stays exact.
                const float end = amount * 2 * kPi;
                std::vector<float>& angles = g.uiFanAngles;
                angles.assign(1, 0.0f);
                for (float a = kPi * 0.25f; a < end; a += kPi * 0.5f) angles.push_back(a);
                angles.push_back(end);
                const auto at = [&](float a) {
                    Vec2 d(std::sin(a), std::cos(a));
                    d /= std::max(std::abs(d.x), std::abs(d.y));
                    return d;   // -1..1 over the rect
                };
                const auto vert = [&](const Vec2& n) {
                    const Vec2 p = n * h;
                    const Vec2 uv(uvMin.x + (n.x * 0.5f + 0.5f) * (uvMax.x - uvMin.x),
                                  uvMin.y + (0.5f - n.y * 0.5f) * (uvMax.y - uvMin.y));
                    return UiBuilder::Make(q.rect.center, cs, sn, p, uv, q.color);
                };
                const UiVertex c = vert(Vec2(0));
                for (std::size_t k = 0; k + 1 < angles.size(); ++k) ui.Tri(c, vert(at(angles[k])), vert(at(angles[k + 1])));
            } else if (q.sliced && border > 0) {
                const float b = std::min({float(border), h.x, h.y});
                const Vec2 ub = Vec2(float(border)) / atlasSize;
                const float xs[4] = {-h.x, -h.x + b, h.x - b, h.x};
                const float ys[4] = {h.y, h.y - b, -h.y + b, -h.y};   // top to bottom
                const float us[4] = {uvMin.x, uvMin.x + ub.x, uvMax.x - ub.x, uvMax.x};
                const float vs[4] = {uvMin.y, uvMin.y + ub.y, uvMax.y - ub.y, uvMax.y};
                for (int iy = 0; iy < 3; ++iy)
                    for (int ix = 0; ix < 3; ++ix) {
                        if (xs[ix + 1] <= xs[ix] || ys[iy] <= ys[iy + 1]) continue;
                        ui.Quad(q.rect.center, cs, sn, {xs[ix], ys[iy + 1]}, {xs[ix + 1], ys[iy]}, {us[ix], vs[iy]},
                                {us[ix + 1], vs[iy + 1]}, q.color);
                    }
            } else {
                ui.Quad(q.rect.center, cs, sn, -h, h, uvMin, uvMax, q.color);
            }
            continue;
        }

        const UiText& t = list.texts[ref.index];
        if (t.text.empty() || t.fontSize <= 0) continue;
        ++stats_.uiQuads;
        const int px = std::max(1, static_cast<int>(std::lround(t.fontSize * map.scale)));
        FontLibrary::Get().Layout(t.text, px, false, layout);
        if (layout.glyphs.empty()) continue;
        const float inv = 1.0f / map.scale;
        const float rad = Rad(t.rotationDegrees);
        const float cs = std::cos(rad), sn = std::sin(rad);
        const glm::ivec4 scissor = t.clip ? Scissor(t.clipRect, map) : glm::ivec4(0);
        const float boxW = t.rect.size.x * map.scale;
        const float blockTop = layout.height * 0.5f;   // pixels above the rect centre
        // Text is laid out in pixels relative to the rect centre, y down, then mapped to canvas
        // units; unrotated text is snapped to whole pixels to stay crisp.
        Vec2 origin = t.rect.center;
        if (t.rotationDegrees == 0) {
            const Vec2 p = map.ToPixel(origin);
            origin = map.ToCanvas(Vec2(std::round(p.x), std::round(p.y)));
        }
        const auto lineStart = [&](int line) {
            const float w = layout.lineWidths[static_cast<std::size_t>(line)];
            switch (t.align) {
                case TextAlign::Left: return std::round(-boxW * 0.5f);
                case TextAlign::Right: return std::round(boxW * 0.5f - w);
                case TextAlign::Center: break;
            }
            return std::round(-w * 0.5f);
        };
        const auto emit = [&](int blur, const Vec2& offsetCanvas, const Color& colour) {
            for (const LaidGlyph& lg : layout.glyphs) {
                const CachedGlyph& cg = g.glyphs.Get(lg, px, blur, stats_.glyphsRasterized);
                if (cg.page < 0) continue;
                ui.Use(g.glyphs.PageTexture(cg.page), kUiAlpha, t.clip, scissor);
                const float x0 = lineStart(lg.line) + lg.x + cg.offsetX;
                const float y0 = -blockTop + lg.line * layout.lineHeight + cg.offsetY;
                const Vec2 p0(x0 * inv + offsetCanvas.x, -(y0 + cg.height) * inv + offsetCanvas.y);
                const Vec2 p1((x0 + cg.width) * inv + offsetCanvas.x, -y0 * inv + offsetCanvas.y);
                ui.Quad(origin, cs, sn, p0, p1, cg.uvMin, cg.uvMax, colour);
            }
        };
        if (t.shadow) {
            const int blur = ShadowBlur(px);
            emit(blur, t.shadowOffset, t.shadowColor);
        }
        if (t.outline) {
            const float r = std::max(1.0f, px / 18.0f) * inv;
            for (int k = 0; k < 8; ++k) {
                const float a = k * kPi / 4;
                emit(0, Vec2(std::cos(a), std::sin(a)) * r, t.outlineColor);
            }
        }
        emit(0, Vec2(0), t.color);
        // A text being scaled (a panel popping in) is drawn at a new size every frame: the
        // worker draws the sizes it is heading for while this frame is shown.
        const std::uint64_t id = std::hash<std::string_view>{}(t.text) ^ (t.shadow ? 0x9E3779B97F4A7C15ull : 0) ^
                                 (t.outline ? 0xC2B2AE3D27D4EB4Full : 0);
        const int restPx = t.scale > 0 ? std::max(1, static_cast<int>(std::lround(t.fontSize / t.scale * map.scale))) : px;
        g.glyphs.SizesAhead(id, px, restPx, g.uiSizesAhead);
        for (std::size_t k = 0; k < g.uiSizesAhead.size(); ++k) {
            const int size = g.uiSizesAhead[k];
            const int rank = int(std::min<std::size_t>(k, GlyphWorker::kRanks - 1));
            for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
                const LaidGlyph& lg = layout.glyphs[i];
                const LaidGlyph* before = i > 0 ? &layout.glyphs[i - 1] : nullptr;
                const char32_t previous = before && before->line == lg.line && before->face == lg.face ? before->codepoint : 0;
                if (t.shadow) g.glyphs.Prefetch(lg, previous, size, ShadowBlur(size), rank);
                g.glyphs.Prefetch(lg, previous, size, 0, rank);
            }
        }
    }
    for (const GlyphCache::Renamed& r : g.glyphs.Flush())
        for (UiBatch& b : batches)
            if (b.texture == r.before) b.texture = r.after;
    if (g.uiVerts.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const UiProgram& p : g.ui) {
        glUseProgram(p.id);
        glUniform2f(p.scale, 2.0f * map.scale / map.drawable.x, 2.0f * map.scale / map.drawable.y);
        if (p.tex >= 0) glUniform1i(p.tex, 0);
    }
    int program = -1;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    FillBuffer(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.uiVerts.size() * sizeof(UiVertex)), g.uiVerts.data(),
                 GL_STREAM_DRAW);
    for (const UiBatch& b : batches) {
        if (b.count == 0) continue;
        if (b.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.scissor.x, b.scissor.y, b.scissor.z, b.scissor.w);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (b.mode != program) {
            program = b.mode;
            glUseProgram(g.ui[program].id);
        }
        if (b.mode != kUiSolid) glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(b.count / 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace engine
