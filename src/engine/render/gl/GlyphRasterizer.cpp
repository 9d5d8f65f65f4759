#include "engine/render/gl/GlyphRasterizer.h"

#include <algorithm>
#include <chrono>

#include <SDL2/SDL.h>   // surfaces

namespace engine {

namespace {

// Two box-blur passes each way approximate a gaussian well enough for a soft text shadow. Each
// pass is a running sum over the window (edges repeat the border texel), so its cost does not
// grow with the radius.
void BoxBlur(std::vector<std::uint8_t>& a, int w, int h, int r) {
    std::vector<std::uint8_t> tmp(a.size());
    const int taps = 2 * r + 1;
    // One pass along a line of `n` texels `stride` apart, from `src` into `dst`.
    const auto line = [&](const std::uint8_t* src, std::uint8_t* dst, int n, int stride) {
        const auto at = [&](int i) { return int(src[std::size_t(std::clamp(i, 0, n - 1)) * stride]); };
        int sum = 0;
        for (int k = -r; k <= r; ++k) sum += at(k);
        for (int i = 0; i < n; ++i) {
            dst[std::size_t(i) * stride] = static_cast<std::uint8_t>(sum / taps);
            sum += at(i + r + 1) - at(i - r);
        }
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) line(a.data() + std::size_t(y) * w, tmp.data() + std::size_t(y) * w, w, 1);
        for (int x = 0; x < w; ++x) line(tmp.data() + x, a.data() + x, h, w);
    }
}

}  // namespace

std::uint64_t GlyphKey(char32_t codepoint, FontFace face, bool syntheticBold, int px, int blur) {
    return static_cast<std::uint64_t>(codepoint) | (static_cast<std::uint64_t>(face) << 21) |
           (static_cast<std::uint64_t>(syntheticBold) << 23) | (static_cast<std::uint64_t>(px & 0xFFFF) << 24) |
           (static_cast<std::uint64_t>(blur & 0xFF) << 40);
}

bool RasterizeCoverage(TTF_Font* font, char32_t codepoint, GlyphCoverage& out) {
    out = GlyphCoverage{};
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance);
    out.minx = minx;
    out.advance = advance;
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!drawn) return false;
    // Blended glyphs come as ARGB8888; anything else is converted first.
    SDL_Surface* argb = drawn;
    if (drawn->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(drawn);
        if (!argb) return false;
    }
    // Trim to the inked area: surfaces are a whole line tall.
    const auto row = [&](int y) {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
    };
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    for (int y = 0; y < argb->h; ++y) {
        const std::uint32_t* r = row(y);
        for (int x = 0; x < argb->w; ++x)
            if (r[x] >> 24) {
                x0 = std::min(x0, x); y0 = std::min(y0, y);
                x1 = std::max(x1, x); y1 = std::max(y1, y);
            }
    }
    if (x1 >= 0) {
        out.left = x0;
        out.top = y0;
        out.width = x1 - x0 + 1;
        out.height = y1 - y0 + 1;
        out.alpha.resize(std::size_t(out.width) * out.height);
        for (int y = y0; y <= y1; ++y) {
            const std::uint32_t* r = row(y);
            for (int x = x0; x <= x1; ++x) out.alpha[std::size_t(y - y0) * out.width + (x - x0)] = static_cast<std::uint8_t>(r[x] >> 24);
        }
    }
    SDL_FreeSurface(argb);
    return true;
}

void MakeGlyphBitmap(const GlyphCoverage& coverage, int blur, GlyphBitmap& out) {
    out.alpha.clear();
    out.width = out.height = 0;
    out.offsetX = out.offsetY = 0;
    out.advance = coverage.advance;
    if (coverage.width == 0) return;
    const int pad = blur * 2;
    out.width = coverage.width + 2 * pad;
    out.height = coverage.height + 2 * pad;
    out.alpha.assign(std::size_t(out.width) * out.height, 0);
    for (int y = 0; y < coverage.height; ++y)
        std::copy_n(coverage.alpha.data() + std::size_t(y) * coverage.width, coverage.width,
                    out.alpha.data() + std::size_t(y + pad) * out.width + pad);
    if (blur > 0) BoxBlur(out.alpha, out.width, out.height, blur);
    // SDL_ttf widens the surface to the left for glyphs that reach behind the pen.
    out.offsetX = static_cast<float>(coverage.left - pad + std::min(coverage.minx, 0));
    out.offsetY = static_cast<float>(coverage.top - pad);
}

GlyphWorker::~GlyphWorker() { Stop(); }

void GlyphWorker::Post(const Job& job) {
    const std::uint64_t key = GlyphKey(job.codepoint, job.face, job.syntheticBold, job.px, job.blur);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stop_ || !known_.insert(key).second) return;
        queues_[std::clamp(job.rank, 0, kRanks - 1)].push_back(job);
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_one();
}

void GlyphWorker::TakeFinished(std::vector<Finished>& out) {
    out.clear();
    const std::lock_guard<std::mutex> lock(mutex_);
    out.swap(finished_);
    for (const Finished& f : out) known_.erase(GlyphKey(f.job.codepoint, f.job.face, f.job.syntheticBold, f.job.px, f.job.blur));
}

bool GlyphWorker::WaitForRank(int rank, double timeoutSeconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return done_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        if (busyRank_ >= 0 && busyRank_ <= rank) return false;
        for (int r = 0; r <= std::min(rank, kRanks - 1); ++r)
            if (!queues_[r].empty()) return false;
        return true;
    });
}

void GlyphWorker::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        for (auto& queue : queues_) queue.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    for (auto& [key, open] : fonts_) FontLibrary::Get().CloseDetached(open.font);
    fonts_.clear();
}

TTF_Font* GlyphWorker::FontFor(const Job& job) {
    const int px = std::clamp(job.px, 1, 512);
    auto [it, added] = fonts_.try_emplace(std::make_pair(int(job.face), job.syntheticBold));
    OpenFont& open = it->second;
    if (added) {
        open.font = FontLibrary::Get().OpenDetached(job.face, px, job.syntheticBold);   // nullptr too: not asked again
        open.px = px;
    } else if (open.font && open.px != px) {
        // The same size setting a face opened at `px` gets, so the glyphs come out the same.
        if (TTF_SetFontSize(open.font, px) == 0) open.px = px;
        else return nullptr;
    }
    return open.font;
}

void GlyphWorker::Run() {
    // A shadow and its glyph share one drawing: the blur-free coverage of the last few glyphs.
    std::unordered_map<std::uint64_t, GlyphCoverage> coverages;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const auto next = [this]() -> std::deque<Job>* {
                for (auto& queue : queues_)
                    if (!queue.empty()) return &queue;
                return nullptr;
            };
            if (!next()) coverages.clear();
            wake_.wait(lock, [&] { return stop_ || next(); });
            if (stop_) return;
            std::deque<Job>& queue = *next();
            job = queue.front();
            queue.pop_front();
            busyRank_ = job.rank;
        }
        const std::uint64_t key = GlyphKey(job.codepoint, job.face, job.syntheticBold, job.px, job.blur);
        const std::uint64_t plain = GlyphKey(job.codepoint, job.face, job.syntheticBold, job.px, 0);
        bool ok = true;
        auto it = coverages.find(plain);
        if (it == coverages.end()) {
            TTF_Font* font = FontFor(job);
            GlyphCoverage coverage;
            ok = font && RasterizeCoverage(font, job.codepoint, coverage);
            if (ok) it = coverages.emplace(plain, std::move(coverage)).first;
        }
        GlyphBitmap bitmap;
        int kerning = 0;
        if (ok) {
            MakeGlyphBitmap(it->second, job.blur, bitmap);
            // The layout asks for kernings at every new size too; each costs a glyph load.
            if (job.previous) kerning = TTF_GetFontKerningSizeGlyphs32(FontFor(job), job.previous, job.codepoint);
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            busyRank_ = -1;
            if (ok) finished_.push_back({job, std::move(bitmap), kerning});
            else known_.erase(key);   // the main thread draws it itself and learns why
        }
        done_.notify_all();
    }
}

}  // namespace engine
