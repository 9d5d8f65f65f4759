#include "engine/render/RenderSystem.h"

#include <algorithm>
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
