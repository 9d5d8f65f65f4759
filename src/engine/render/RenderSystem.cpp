#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cassert>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>   // PNG/JPEG decode, PNG encode
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/FrameSignature.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

namespace {
// SDL2_image needs its codecs started once; it works without SDL video.
void EnsureImage() {
    static bool started = false;
    if (!started) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        started = true;
    }
}
}  // namespace

CanvasMapping CanvasMapping::For(glm::ivec2 drawable) {
    CanvasMapping m;
    m.drawable = glm::max(drawable, glm::ivec2(1));
    m.scale = std::min(m.drawable.x / kWidth, m.drawable.y / kHeight);
    m.visibleSize = Vec2(m.drawable) / m.scale;
    return m;
}

Vec2 CanvasMapping::ToCanvas(const Vec2& pixel) const {
    return {(pixel.x - drawable.x * 0.5f) / scale, (drawable.y * 0.5f - pixel.y) / scale};
}

Vec2 CanvasMapping::ToPixel(const Vec2& c) const {
    return {c.x * scale + drawable.x * 0.5f, drawable.y * 0.5f - c.y * scale};
}

RenderSystem::RenderSystem() : atlas_(&SpriteAtlas::Main()) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::AddUiProvider(IUiProvider* provider) {
    if (provider && std::find(providers_.begin(), providers_.end(), provider) == providers_.end())
        providers_.push_back(provider);
}

void RenderSystem::RemoveUiProvider(IUiProvider* provider) {
    providers_.erase(std::remove(providers_.begin(), providers_.end(), provider), providers_.end());
}

void RenderSystem::Render(Scene& scene) {
    stats_ = RenderStats{};
    const auto began = std::chrono::steady_clock::now();
    RunSequence(scene);
    stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

void RenderSystem::RunSequence(Scene& scene) {
    providerList_.Clear();
    // A provider may unregister another while building; iterate over a copy (kept, so that
    // copying allocates nothing once warm).
    providersNow_ = providers_;
    for (IUiProvider* p : providersNow_) p->BuildUi(providerList_);
    UiDrawList& immediate = UiDrawList::Immediate();
    immediate.Clear();
    scene.CallOnGUI();
    ++frames_;
    lastFrameFullRate_ = fullRateRequested_;
    fullRateRequested_ = false;
    if (!drawsFrames()) {
        lastFrameDrawn_ = false;
        lastFrameChanged_ = true;
        return;
    }
    const std::uint64_t signature = FrameSignature(scene, providerList_, immediate, drawableSize(), *atlas_);
    lastFrameChanged_ = !haveSignature_ || signature != lastSignature_;
    if (skipUnchanged_ && !lastFrameChanged_ && !redrawRequested_) {
        lastFrameDrawn_ = false;
        return;
    }
    redrawRequested_ = false;
    haveSignature_ = true;
    lastSignature_ = signature;
    BeginFrame(scene);
    DrawWorld(scene);
    DrawUi(providerList_);
    DrawUi(immediate);
    EndFrame(scene);
    lastFrameDrawn_ = true;
    ++framesDrawn_;
}

void RenderSystem::Redraw(Scene& scene) {
    redrawRequested_ = true;
    const bool fullRate = lastFrameFullRate_;
    --frames_;   // the same frame again, not a new one
    Render(scene);
    lastFrameFullRate_ = fullRate;
}

std::uint32_t RenderSystem::LoadPicture(const void* bytes, std::size_t size) {
    TexturePtr image = DecodePicture(bytes, size);
    return image ? AddPicture(std::move(image)) : 0;
}

std::uint32_t RenderSystem::AddPicture(TexturePtr image) {
    assert(image && "AddPicture needs a picture");
    if (!image) return 0;
    image->wrap = TextureWrap::Clamp;
    const std::uint32_t id = nextPicture_++;
    pictures_[id] = Picture{std::move(image)};
    return id;
}

void RenderSystem::ReleasePicture(std::uint32_t id) {
    if (pictures_.erase(id)) OnPictureReleased(id);
}

glm::ivec2 RenderSystem::PictureSize(std::uint32_t id) const {
    const Picture* p = FindPicture(id);
    return p ? glm::ivec2(p->image->width(), p->image->height()) : glm::ivec2(0);
}

const RenderSystem::Picture* RenderSystem::FindPicture(std::uint32_t id) const {
    auto it = pictures_.find(id);
    return it == pictures_.end() ? nullptr : &it->second;
}

bool NullRenderer::SaveScreenshot(const std::string& path) {
    Log::Error(fmt::format("Render: no screenshot in headless mode ({})", path));
    return false;
}

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    EnsureImage();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(fmt::format("Render: cannot wrap the frame for {}: {}", path, SDL_GetError()));
        return false;
    }
    const int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log::Error(fmt::format("Render: cannot write {}: {}", path, IMG_GetError()));
        return false;
    }
    return true;
}

std::vector<std::uint8_t> NullRenderer::EncodeFramePng() {
    Log::Error("Render: no frame to capture in headless mode");
    return {};
}

std::vector<std::uint8_t> EncodeRgbPng(int width, int height, const std::uint8_t* rgba) {
    EnsureImage();
    if (width <= 0 || height <= 0 || !rgba) return {};
    std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) std::memcpy(&rgb[j], &rgba[i], 3);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), width, height, 24, width * 3,
                                                              SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        Log::Error(fmt::format("Render: cannot wrap the frame: {}", SDL_GetError()));
        return {};
    }
    // The encoder writes into a growing buffer through a write-only stream of our own.
    std::vector<std::uint8_t> png;
    SDL_RWops* out = SDL_AllocRW();
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &png;
    out->size = [](SDL_RWops*) -> Sint64 { return -1; };
    out->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
        auto* buffer = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
        // Only telling the position is needed; the PNG writer never seeks back.
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return Sint64(buffer->size());
        return -1;
    };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        auto* buffer = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        buffer->insert(buffer->end(), bytes, bytes + size * count);
        return count;
    };
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    const int rc = IMG_SavePNG_RW(surface, out, 1);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log::Error(fmt::format("Render: cannot encode the frame: {}", IMG_GetError()));
        return {};
    }
    return png;
}

TexturePtr DecodePicture(const void* bytes, std::size_t size) {
    EnsureImage();
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        Log::Error("Render: empty picture");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        Log::Error(fmt::format("Render: not a picture: {}", IMG_GetError()));
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error(fmt::format("Render: picture conversion failed: {}", SDL_GetError()));
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&tex->pixels()[static_cast<std::size_t>(y) * rgba->w * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    tex->MarkChanged();
    return tex;
}

}  // namespace engine
