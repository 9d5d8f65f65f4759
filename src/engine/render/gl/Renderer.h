#pragma once
// Renderer: the OpenGL ES 3.0 implementation of RenderSystem. Draws into a GlContext it does not
// own (the context must outlive it and be current on the main thread).
//
// Per frame: each camera clears (gradient, colour or picture) and draws its layers: opaque
// objects front to back, transparent ones back to front, then particles; then the UI in depth
// order (atlas sprites, nine-slices, fills, clip rects, pictures, text with shadow or outline).
// Nothing is uploaded again that did not change: meshes and textures by version, the atlas by
// its version (only the rectangles that changed), glyphs once per size and weight. An atlas
// read back whole (sealed at once) goes up sprite by sprite as frames draw them, and a few MiB
// a frame between them, so that no frame sends all of it. The atlas's textures hold only its
// pages (SpriteAtlas::pages(): all but the room of the knife icons) until a frame draws from
// outside them, and the whole image from then on. With
// multisampling the frame is drawn into a multisampled buffer of the context framebuffer's own
// format and resolved straight into that framebuffer at the end of the frame (one blit, no
// copy); without it, straight into the framebuffer. A UI quad with neither a sprite nor a
// picture draws a plain rectangle of its colour.
//
// Fragment work is what a software rasteriser spends a frame on, so every pixel runs only what
// it needs: the gradient background and its glow are one pass with no texture; each UI mode
// (textured, glyph coverage, plain colour) is a program of its own; a sprite whose texels are
// all opaque white (the "white" fill), drawn no smaller than its texels, is drawn by its
// colour alone, which is exactly what sampling it would give.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlContext.h"

namespace engine {

/// RendererOptions::msaaSamples: choose from the GL driver (see Renderer::AutoMsaaSamples).
constexpr int kMsaaAuto = -1;

struct RendererOptions {
    /// Samples per pixel: 0 or 1 draws straight into the context's framebuffer, 2..8 multisamples
    /// (clamped to what the driver offers), kMsaaAuto picks by driver.
    int msaaSamples = kMsaaAuto;
    /// Ambient light from above (screen up) and below; every lit object gets it.
    Color ambientSky = Color(0.50f, 0.47f, 0.58f);
    Color ambientGround = Color(0.26f, 0.21f, 0.28f);
};

class Renderer final : public RenderSystem {
public:
    /// Compiles and links the programs on the calling thread, which must have `context`
    /// current (the constructor makes it current) and keep it until Warm is done.
    explicit Renderer(GlContext& context, RendererOptions options = {});
    /// Tag of the constructor that leaves every GL object to Prepare.
    struct DeferGl {};
    /// Makes no GL call, so the calling thread needs no context: Prepare makes the GL objects
    /// later, on whichever thread has the context then (the app compiles and warms the shaders
    /// on a thread of its own during set-up while the main thread goes on).
    Renderer(GlContext& context, RendererOptions options, DeferGl);
    /// Waits for the preparation (see SetAwaitPrepared), then frees the GL objects. Main thread.
    ~Renderer() override;

    /// For a renderer made with DeferGl: compiles and links the programs, makes the GL objects
    /// and warms them (Warm) on the calling thread, which must have the context current. Once,
    /// before any frame; marks "programs" (compiled and linked) and "shaders" (warmed) on the
    /// start-up timeline.
    void Prepare();
    /// For a renderer made with DeferGl whose Prepare runs on another thread: `await` is called
    /// on the main thread before the renderer's first use of GL (the first frame's drawing, a
    /// picture's release, the destructor), once, and must return with that thread done and the
    /// context current on the main thread. Had Prepare not run by then (that thread could not
    /// take the context), the renderer runs it itself. Call before handing the context over.
    void SetAwaitPrepared(std::function<void()> await);

    /// Draws a few pixels with every program in every blend, depth and texture state a frame
    /// uses, and waits for them: drivers that finish compiling a shader only at its first draw
    /// (Mesa's llvmpipe among them) do that work here, during set-up, not in the first frame.
    /// Leaves the framebuffer's contents undefined. Same thread as the programs were made on.
    void Warm();

    glm::ivec2 drawableSize() const override;
    bool drawsFrames() const override { return true; }
    bool SaveScreenshot(const std::string& path) override;
    std::vector<std::uint8_t> EncodeFramePng() override;
    /// The frame last drawn, top row first (empty before the first frame).
    RgbaImage ReadFrame() const;
    RendererOptions& options() { return options_; }
    /// Samples per pixel the frames are drawn with (0 when not multisampled), once a frame began.
    int msaaSamples() const;
    /// What kMsaaAuto means for a driver that names itself `glRenderer` (GL_RENDERER): 0 on a
    /// software rasteriser (llvmpipe, softpipe, SwiftShader, ...), where four samples cost
    /// several cores for an edge a phone-sized window hardly shows; 4 on a GPU.
    static int AutoMsaaSamples(std::string_view glRenderer);

    struct Gpu;   ///< GL objects, private to the .cpp files

private:
    void WillDraw(const UiDrawList& provided, const UiDrawList& immediate) override;
    void BeginFrame(Scene& scene) override;
    void DrawWorld(Scene& scene) override;
    void DrawUi(const UiDrawList& list) override;
    void EndFrame(Scene& scene) override;
    void OnPictureReleased(std::uint32_t id) override;
    /// Has the glyph workers draw the glyphs of one text (asked for by PrefetchText, or about
    /// to be drawn); glyphs of a lower `rank` are drawn first (see GlyphCache::Prefetch).
    void PrefetchGlyphs(const std::string& text, float fontSize, bool shadow, int rank);
    /// Texts handed to the glyph workers a frame, at most: each may open a face at a new size
    /// (a fraction of a millisecond).
    static constexpr int kTextPrefetchesPerFrame = 4;
    /// Fills the screen with a vertical gradient, or with `picture` when given, then lays the
    /// camera's glow over it (when a camera is given).
    void DrawBackground(const Color& top, const Color& bottom, const TexturePtr* picture, const class Camera* glow);
    /// Compiles and links the programs and makes the shared GL objects; the context is current.
    void MakeGpuObjects();
    /// Waits for a preparation elsewhere (SetAwaitPrepared), or prepares here; then GL is ours.
    void EnsurePrepared();

    GlContext& context_;
    RendererOptions options_;
    std::unique_ptr<Gpu> gpu_;
    std::function<void()> awaitPrepared_;   ///< set while Prepare may be running elsewhere
    bool prepared_ = false;                 ///< the GL objects are made (written by the preparing thread)
    /// The first frame waits (a while) for the glyph workers before it draws: WillDraw gave
    /// them its texts.
    bool glyphsAwaited_ = false;
};

}  // namespace engine
