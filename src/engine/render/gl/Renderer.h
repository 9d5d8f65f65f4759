#pragma once
// Renderer: the OpenGL ES 3.0 implementation of RenderSystem. Draws into a GlContext it does not
// own (the context must outlive it and be current on the main thread).
//
// Per frame: each camera clears (gradient, colour or picture) and draws its layers: opaque
// objects front to back, transparent ones back to front, then particles; then the UI in depth
// order (atlas sprites, nine-slices, fills, clip rects, pictures, text with shadow or outline).
// Nothing is uploaded again that did not change: meshes and textures by version, the atlas by
// its version, glyphs once per size and weight. Everything is drawn into a multisampled buffer
// and resolved into the context's framebuffer at the end of the frame. A UI quad with neither a
// sprite nor a picture draws a plain rectangle of its colour.
#include <memory>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlContext.h"

namespace engine {

struct RendererOptions {
    int msaaSamples = 4;   ///< 0 or 1 draws straight into the context's framebuffer
    /// Ambient light from above (screen up) and below; every lit object gets it.
    Color ambientSky = Color(0.50f, 0.47f, 0.58f);
    Color ambientGround = Color(0.26f, 0.21f, 0.28f);
};

class Renderer final : public RenderSystem {
public:
    explicit Renderer(GlContext& context, RendererOptions options = {});
    ~Renderer() override;

    glm::ivec2 drawableSize() const override;
    bool drawsFrames() const override { return true; }
    bool SaveScreenshot(const std::string& path) override;
    std::vector<std::uint8_t> EncodeFramePng() override;
    /// The frame last drawn, top row first (empty before the first frame).
    RgbaImage ReadFrame() const;
    RendererOptions& options() { return options_; }

    struct Gpu;   ///< GL objects, private to the .cpp files

private:
    void BeginFrame(Scene& scene) override;
    void DrawWorld(Scene& scene) override;
    void DrawUi(const UiDrawList& list) override;
    void EndFrame(Scene& scene) override;
    void OnPictureReleased(std::uint32_t id) override;
    /// Fills the screen with a vertical gradient, or with `picture` when given, then lays the
    /// camera's glow over it (when a camera is given).
    void DrawBackground(const Color& top, const Color& bottom, const TexturePtr* picture, const class Camera* glow);

    GlContext& context_;
    RendererOptions options_;
    std::unique_ptr<Gpu> gpu_;
};

}  // namespace engine
