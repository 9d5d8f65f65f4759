#pragma once
// RenderSystem: the scene system that draws each frame, and what the rest of the game sees of
// the renderer. Two implementations behind it: Renderer (OpenGL ES 3.0) and NullRenderer
// (headless: draws nothing). The app shell adds one of them last, so it renders after every other
// system's hooks. Both run the same frame sequence, so headless runs behave like windowed ones:
//
//   ask each IUiProvider for its UiDrawList  ->  clear UiDrawList::Immediate(),
//   Scene::CallOnGUI()  ->  draw the world (every camera), the providers' list, the immediate
//   list.
//
// With SetSkipUnchangedFrames(true) (the app's real-time loop) a frame whose FrameSignature
// equals the last drawn one is not drawn at all (the UI lists are still built, so layout and
// hit tests stay current); RequestRedraw forces the next one. Components that show motion the
// renderer cannot see, or that should move at the full frame rate even when the screen is
// otherwise idle (a run in play, a playing video), call RequestFullFrameRate every frame; the
// app's frame pacer reads it.
//
// It also keeps the picture store for the UI's Texture widget (downloaded banners): bytes are
// decoded on the CPU (PNG or JPEG) also when headless, so sizes are known; the GPU copy is made
// on first draw. Main thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class SpriteAtlas;

/// How the 720 × 1280 canvas sits in a drawable: scaled uniformly to fit inside it (the whole
/// canvas is always visible), centred; on a wider or taller screen more canvas is visible around
/// it (visibleSize), which is where edge anchors go.
struct CanvasMapping {
    static constexpr float kWidth = 720, kHeight = 1280;
    float scale = 1;              ///< drawable pixels per canvas pixel
    Vec2 visibleSize{kWidth, kHeight};   ///< canvas pixels visible across the drawable (>= 720 × 1280)
    glm::ivec2 drawable{720, 1280};

    static CanvasMapping For(glm::ivec2 drawable);
    /// Drawable pixel (origin top-left, y down) to canvas point (origin centre, y up).
    Vec2 ToCanvas(const Vec2& pixel) const;
    /// Canvas point to drawable pixel.
    Vec2 ToPixel(const Vec2& canvas) const;
};

/// What the last frame cost; reset at the start of each frame.
struct RenderStats {
    int drawCalls = 0;         ///< glDraw* calls
    int triangles = 0;
    int meshUploads = 0;       ///< meshes (re)uploaded this frame
    int textureUploads = 0;    ///< textures, pictures, the atlas (re)uploaded this frame
    int glyphsRasterized = 0;  ///< glyphs drawn by SDL_ttf this frame (0 once the text is cached)
    int uiQuads = 0;           ///< UI items drawn (quads and texts)
    double cpuMs = 0;          ///< main-thread time Render took, ms of real time (building the UI lists too)
};

class RenderSystem : public SceneSystem {
public:
    ~RenderSystem() override;

    /// Registers something that draws UI; not owned; it must unregister before it dies.
    void AddUiProvider(IUiProvider* provider);
    void RemoveUiProvider(IUiProvider* provider);

    /// Decodes a PNG or JPEG and keeps it; returns its id (> 0), or 0 when the bytes are not a
    /// picture (logged). The id is what UiQuad::texture takes.
    std::uint32_t LoadPicture(const void* bytes, std::size_t size);
    /// Keeps a picture made elsewhere (decoded from downloaded bytes, a video frame) and returns
    /// its id. The store shares it: pixels changed later (followed by Texture::MarkChanged) are
    /// uploaded again on the next draw.
    std::uint32_t AddPicture(TexturePtr image);
    /// Frees a picture (GPU copy too). Unknown ids are ignored.
    void ReleasePicture(std::uint32_t id);
    /// Pixel size of a picture, (0, 0) for an unknown id.
    glm::ivec2 PictureSize(std::uint32_t id) const;
    std::size_t pictureCount() const { return pictures_.size(); }

    /// The atlas UI sprites are drawn from (SpriteAtlas::Main() unless set).
    SpriteAtlas& atlas() const { return *atlas_; }
    void SetAtlas(SpriteAtlas& atlas) { atlas_ = &atlas; }

    /// Size of what is drawn, pixels (a fixed 720 × 1280 when headless).
    virtual glm::ivec2 drawableSize() const = 0;
    CanvasMapping canvas() const { return CanvasMapping::For(drawableSize()); }
    /// True when frames are really drawn (false for the null renderer).
    virtual bool drawsFrames() const = 0;

    /// Writes the frame last drawn to a PNG file (call after the scene's frame, before the
    /// context's SwapBuffers). False (logged) when headless or when the file cannot be written.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    /// The frame last drawn, encoded as a 24-bit RGB PNG (call at the end of the frame, after
    /// rendering). Empty (logged) when headless or before the first frame.
    virtual std::vector<std::uint8_t> EncodeFramePng() = 0;

    const RenderStats& stats() const { return stats_; }
    /// Frames rendered so far (drawn or skipped as unchanged).
    std::uint64_t frameCount() const { return frames_; }
    /// Frames really drawn so far.
    std::uint64_t framesDrawn() const { return framesDrawn_; }

    /// Skip drawing frames that would look like the last one drawn (off by default: every
    /// frame is drawn, as tests and fixed-step runs expect).
    void SetSkipUnchangedFrames(bool on) { skipUnchanged_ = on; }
    /// Whether frames are paced in real time (SetSkipUnchangedFrames(true)): only then may the
    /// renderer put off an upload by a frame or two, so that fixed-step pictures stay exact.
    bool skipsUnchangedFrames() const { return skipUnchanged_; }
    /// Draw the next frame even if it looks unchanged. Any component may call it.
    void RequestRedraw() { redrawRequested_ = true; }
    /// Ask for the full frame rate this frame (call every frame while it is wanted).
    void RequestFullFrameRate() { fullRateRequested_ = true; }
    /// Uploads `texture` with the next frame drawn though nothing draws it yet (a wheel's face
    /// that comes into sight later), so that the frame first drawing it does not. Held weakly:
    /// a texture gone by then is skipped. The null renderer ignores it.
    void Preload(const TexturePtr& texture) {
        if (texture && drawsFrames()) preloads_.push_back(texture);
    }
    /// Whether the last Render drew (false: skipped as unchanged, the framebuffer still holds
    /// the frame before).
    bool lastFrameDrawn() const { return lastFrameDrawn_; }
    /// Whether the last Render's content differed from the frame before it.
    bool lastFrameChanged() const { return lastFrameChanged_; }
    /// Whether RequestFullFrameRate was called during the last frame.
    bool lastFrameWantedFullRate() const { return lastFrameFullRate_; }

    /// The frame sequence described above.
    void Render(Scene& scene) final;
    /// Draws the current frame again, unchanged or not (a screenshot of a frame that was
    /// skipped). Not a new frame: frameCount stays.
    void Redraw(Scene& scene);

protected:
    RenderSystem();
    struct Picture {
        TexturePtr image;
    };
    /// Called with the frame's UI lists once they are built, before BeginFrame: work the
    /// frame will need that takes no GL can start here.
    virtual void WillDraw(const UiDrawList& /*provided*/, const UiDrawList& /*immediate*/) {}
    virtual void BeginFrame(Scene&) {}
    virtual void DrawWorld(Scene&) {}
    virtual void DrawUi(const UiDrawList&) {}
    virtual void EndFrame(Scene&) {}
    /// Called when a picture is released, so the GPU copy can go.
    virtual void OnPictureReleased(std::uint32_t) {}
    const Picture* FindPicture(std::uint32_t id) const;

    RenderStats stats_;

private:
    void RunSequence(Scene& scene);   ///< Render's body

    std::vector<IUiProvider*> providers_;
    std::vector<IUiProvider*> providersNow_;   ///< the providers asked this frame
    std::map<std::uint32_t, Picture> pictures_;
    std::uint32_t nextPicture_ = 1;
    SpriteAtlas* atlas_;
    UiDrawList providerList_;   ///< reused every frame: its items' storage too (UiDrawList::Clear)

protected:
    std::vector<std::weak_ptr<Texture>> preloads_;   ///< Preload's, uploaded by the next frame drawn

private:
    std::uint64_t frames_ = 0;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t lastSignature_ = 0;
    bool haveSignature_ = false;
    bool skipUnchanged_ = false;
    bool redrawRequested_ = false;
    bool fullRateRequested_ = false;
    bool lastFrameDrawn_ = false;
    bool lastFrameChanged_ = true;
    bool lastFrameFullRate_ = false;
};

/// Headless: the same frame sequence, nothing drawn.
class NullRenderer final : public RenderSystem {
public:
    glm::ivec2 drawableSize() const override { return {720, 1280}; }
    bool drawsFrames() const override { return false; }
    bool SaveScreenshot(const std::string& path) override;
    std::vector<std::uint8_t> EncodeFramePng() override;
};

/// Largest picture DecodePicture accepts: pixels per side, and bytes of encoded input.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr std::size_t kMaxPictureBytes = 16u << 20;

/// Writes an RGBA image (rows from the top) to a PNG file (libpng). False (logged) when it
/// cannot.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba);
/// Encodes an RGBA image (rows from the top) as a PNG of 24-bit RGB (alpha dropped). Empty
/// (logged) when it cannot.
std::vector<std::uint8_t> EncodeRgbPng(int width, int height, const std::uint8_t* rgba);
/// Decodes PNG or JPEG bytes (told apart by their signature) to RGBA, with libpng and libjpeg.
/// nullptr (logged "Render: not a picture: <why>") for any other format, damaged data, more
/// than kMaxPictureBytes or a side over kMaxPictureSide; nothing is allocated for the picture
/// before its size is checked. Any thread.
TexturePtr DecodePicture(const void* bytes, std::size_t size);

}  // namespace engine
