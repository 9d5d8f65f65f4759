#pragma once
// The app's handle on the scene's renderer: adds the GL renderer (window, offscreen) or the
// null renderer (headless) to the scene as its last system, registers UI providers with it and
// writes screenshots. Private to the platform folder. Main thread only.
#include <memory>
#include <string>

namespace engine {

class GlContext;
class IUiProvider;
class RenderSystem;
class Renderer;
class Scene;

class AppRenderer {
public:
    virtual ~AppRenderer() = default;
    /// Adds the renderer that suits `gl` to `scene` (which owns it); `gl` must outlive it.
    /// `prepared` is a GL renderer made ahead for `gl` (its shaders compiled and warmed during
    /// set-up, perhaps still on another thread: see Renderer::SetAwaitPrepared), used instead
    /// of making one; ignored when headless.
    static std::unique_ptr<AppRenderer> Create(Scene& scene, GlContext& gl, std::unique_ptr<Renderer> prepared);

    /// The scene's renderer.
    virtual RenderSystem& system() = 0;

    virtual void AddUiProvider(IUiProvider& provider) = 0;
    virtual void RemoveUiProvider(IUiProvider& provider) = 0;
    /// Writes the frame last drawn (before it is presented) as a PNG at `path`.
    virtual bool WriteScreenshot(GlContext& gl, const std::string& path, std::string& error) = 0;
};

}  // namespace engine
