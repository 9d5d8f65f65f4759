/*
 * Chooses a renderer by whether the context has GL, gives it to the scene as a system and returns
 * a thin wrapper round that system. The wrapper keeps a plain reference to what the scene owns, so
 * it must not be used once the scene is gone.
 */
#include "engine/platform/app/AppRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

class SceneRenderer final : public AppRenderer {
public:
    explicit SceneRenderer(RenderSystem& system) : system_(system) {}

    RenderSystem& system() override { return system_; }

    void AddUiProvider(IUiProvider& provider) override { system_.AddUiProvider(&provider); }
    void RemoveUiProvider(IUiProvider& provider) override { system_.RemoveUiProvider(&provider); }

    bool WriteScreenshot(GlContext&, const std::string& path, std::string& error) override {
        // A system that draws no frames has no picture to save, so it is refused with a message of
        // its own before a write is tried; `error` is set on failure only.
        if (!system_.drawsFrames()) {
            error = "screenshot needs a rendered frame (not with --headless)";
            return false;
        }
        if (!system_.SaveScreenshot(path)) {
            error = "cannot write \"" + path + "\" (see the log)";
            return false;
        }
        return true;
    }

private:
    RenderSystem& system_;
};

}  // namespace

std::unique_ptr<AppRenderer> AppRenderer::Create(Scene& scene, GlContext& gl, std::unique_ptr<Renderer> prepared) {
    RenderSystem* system = nullptr;
    if (gl.hasGl()) {
        // A null `prepared` is no failure: the renderer is then made here, on the calling thread.
        if (!prepared) prepared = std::make_unique<Renderer>(gl);
        system = &scene.AddSystem<RenderSystem>(std::move(prepared));
    } else {
        system = &scene.AddSystem<RenderSystem>(std::make_unique<NullRenderer>());
    }
    // The scene builder adds the UI before the renderer exists; it is registered here so that
    // its layout (and so its hit tests) is built every frame, headless too.
    if (auto* ui = scene.GetSystem<UiSystem>()) system->AddUiProvider(ui);
    return std::make_unique<SceneRenderer>(*system);
}

}  // namespace engine
