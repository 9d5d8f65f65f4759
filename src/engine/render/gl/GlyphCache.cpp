#include "engine/render/gl/GlyphCache.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>   // calloc, free

#include "engine/core/WorkerThreads.h"   // how many glyph workers

namespace engine {

GlyphCache::GlyphCache() {
    for (int i = WorkerThreads(kWorkers); i > 0; --i) workers_.push_back(std::make_unique<GlyphWorker>());
}

GlyphCache::~GlyphCache() = default;

GlyphWorker& GlyphCache::WorkerFor(char32_t codepoint, int px) {
    return *workers_[(std::size_t(codepoint) * 31 + std::size_t(px)) % workers_.size()];
}

void GlyphCache::Release() {
    for (auto& worker : workers_) worker->Stop();
    for (Page& p : pages_) {
        if (p.texture) glDeleteTextures(1, &p.texture);
        if (p.retired) glDeleteTextures(1, &p.retired);
    }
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
        // Zeroed as the memory comes (a fresh mapping): rows no glyph reaches are never
        // touched, here or in uploads, and a new page costs its frame no megabyte of writes.
        fresh.pixels.reset(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(kPageSize) * kPageSize, 1)));
        if (!fresh.pixels) return false;
        // Named now, so draws can be set up with it; its pixels go up at the next Flush.
        glGenTextures(1, &fresh.texture);
        fresh.dirty = true;
        pages_.push_back(std::move(fresh));
    }
    return false;
}

void GlyphCache::UploadPage(const Page& page, GLuint texture, int fromRow, bool allocate) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (allocate) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Only the shelves begun so far hold anything; rows below them are never sampled (every
    // glyph keeps a blank texel inside its shelf on each side), so they are not sent.
    const int rows = std::min(kPageSize, page.y + page.shelf);
    if (rows > fromRow)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, fromRow, kPageSize, rows - fromRow, GL_RED, GL_UNSIGNED_BYTE,
                        page.pixels.get() + std::size_t(fromRow) * kPageSize);
}

const std::vector<GlyphCache::Renamed>& GlyphCache::Flush(bool inPlace) {
    renamed_.clear();
    for (Page& p : pages_) {
        if (!p.dirty) continue;
        p.dirty = false;
        if (!p.uploaded) {
            UploadPage(p, p.texture, 0, true);   // no frame has drawn with it yet
            p.uploaded = true;
            p.textureTop = p.y;
            continue;
        }
        // Nothing queued reads the page's texture: it takes the rows written since it was
        // filled, glyphs being added below the shelf it had reached.
        if (inPlace) {
            UploadPage(p, p.texture, p.textureTop, false);
            p.textureTop = p.y;
            continue;
        }
        // The page's texture is still read by queued frames: a new one takes the page.
        if (p.retired) glDeleteTextures(1, &p.retired);
        GLuint next = 0;
        glGenTextures(1, &next);
        UploadPage(p, next, 0, true);
        renamed_.push_back({p.texture, next});
        p.retired = p.texture;
        p.texture = next;
        p.textureTop = p.y;
    }
    return renamed_;
}

const GlyphCoverage* GlyphCache::Coverage(const LaidGlyph& g, int px, int& rasterized) {
    const std::uint64_t plain = GlyphKey(g.codepoint, g.face, g.syntheticBold, px, 0);
    if (auto it = coverages_.find(plain); it != coverages_.end()) return &it->second;
    TTF_Font* font = FontLibrary::Get().Font(g.face, px, g.syntheticBold);
    GlyphCoverage coverage;
    if (!font || !RasterizeCoverage(font, g.codepoint, coverage)) return nullptr;
    ++rasterized;
    return &coverages_.emplace(plain, std::move(coverage)).first->second;
}

const CachedGlyph& GlyphCache::Get(const LaidGlyph& g, int px, int blur, int& rasterized) {
    const std::uint64_t key = GlyphKey(g.codepoint, g.face, g.syntheticBold, px, blur);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    CachedGlyph& out = glyphs_[key];
    if (g.codepoint == ' ' || g.codepoint == '\t') return out;
    const GlyphCoverage* coverage = Coverage(g, px, rasterized);
    if (!coverage) return out;
    MakeGlyphBitmap(*coverage, blur, bitmap_);
    Put(bitmap_, out);
    return out;
}

void GlyphCache::Put(const GlyphBitmap& bitmap, CachedGlyph& out) {
    const int w = bitmap.width, h = bitmap.height;
    if (w == 0) return;
    int page = 0, ax = 0, ay = 0;
    if (!Place(w, h, page, ax, ay)) return;
    Page& target = pages_[std::size_t(page)];
    for (int y = 0; y < h; ++y)
        std::copy_n(bitmap.alpha.data() + std::size_t(y) * w, w, target.pixels.get() + std::size_t(ay + y) * kPageSize + ax);
    target.dirty = true;
    out.page = page;
    out.width = w;
    out.height = h;
    out.offsetX = bitmap.offsetX;
    out.offsetY = bitmap.offsetY;
    out.uvMin = Vec2(ax, ay) / float(kPageSize);
    out.uvMax = Vec2(ax + w, ay + h) / float(kPageSize);
}

void GlyphCache::Prefetch(const LaidGlyph& g, char32_t previous, int px, int blur, int rank) {
    if (g.codepoint == ' ' || g.codepoint == '\t' || px < 1 || px > 512) return;
    const std::uint64_t key = GlyphKey(g.codepoint, g.face, g.syntheticBold, px, blur);
    if (glyphs_.count(key)) return;
    WorkerFor(g.codepoint, px).Post({g.codepoint, g.face, g.syntheticBold, px, blur, rank, previous});
}

void GlyphCache::SizesAhead(std::uint64_t text, int px, int restPx, std::vector<int>& ahead) {
    ahead.clear();
    const auto [at, first] = sizes_.emplace(text, px);
    if (!first) return;   // drawn twice this frame (two labels alike): the first one speaks
    const auto before = previousSizes_.find(text);
    const bool appeared = before == previousSizes_.end();
    const int step = appeared ? 0 : px > before->second ? 1 : px < before->second ? -1 : 0;
    if (!appeared && step == 0) return;   // standing still: its glyphs are cached
    if (restPx != px && std::abs(restPx - px) <= kMaxSizesToRest && step != (restPx > px ? -1 : 1)) {
        // Scaled, and not heading away from its own size: every size on the way there.
        for (int size = px, to = restPx > px ? 1 : -1; size != restPx;) ahead.push_back(size += to);
        return;
    }
    for (int k = 1; step != 0 && k <= kSizesAhead; ++k) ahead.push_back(px + step * k);
}

bool GlyphCache::WaitForPrefetch(double timeoutSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool done = true;
    for (auto& worker : workers_) {
        const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
        done = worker->WaitForRank(GlyphWorker::kRanks - 1, std::max(left, 0.0)) && done;
    }
    return done;
}

std::size_t GlyphCache::BeginFrame(bool driverIdle) {
    previousSizes_.swap(sizes_);
    sizes_.clear();
    coverages_.clear();
    return Collect(driverIdle);
}

std::size_t GlyphCache::Collect(bool inPlace) {
    std::size_t added = 0;
    for (auto& worker : workers_) {
        worker->TakeFinished(taken_);
        for (GlyphWorker::Finished& f : taken_) {
            const GlyphWorker::Job& j = f.job;
            FontLibrary::Get().NoteAdvance(j.codepoint, j.face, j.syntheticBold, j.px, float(f.bitmap.advance));
            if (j.previous)
                FontLibrary::Get().NoteKerning(j.previous, j.codepoint, j.face, j.syntheticBold, j.px, float(f.kerning));
            const auto [at, fresh] = glyphs_.try_emplace(GlyphKey(j.codepoint, j.face, j.syntheticBold, j.px, j.blur));
            if (!fresh) continue;
            Put(f.bitmap, at->second);
            ++added;
        }
    }
    if (added) Flush(inPlace);
    return added;
}

}  // namespace engine
