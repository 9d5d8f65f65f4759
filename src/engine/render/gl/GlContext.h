#pragma once
// The OpenGL ES 3.0 context the renderer draws into, and the window (or offscreen surface) it
// belongs to. Three kinds, matching the app's video modes (VideoMode in AppOptions.h):
//   Window     an SDL window (portrait, resizable) with a GLES 3.0 context over EGL.
//   Offscreen  SDL's "offscreen" video driver: an EGL pbuffer of the requested size, no display
//              needed (Mesa's llvmpipe in tests and CI). When that driver is unavailable a
//              surfaceless EGL context with a framebuffer object of the requested size is used.
//   Headless   nothing at all: no SDL video, no GL. Every call is a harmless no-op.
// Both offscreen paths work with Mesa (llvmpipe) and no display; setting WG_GL_BACKEND=egl
// forces the surfaceless one. Create the context before anything else starts SDL video: the
// offscreen driver can only be chosen when video starts (otherwise the EGL path is taken).
// Creating a context initialises SDL's video subsystem (and quits it when destroyed). The context
// is current on the thread that created it. Main thread only, except that MakeCurrent and
// ReleaseCurrent hand the context to one other thread for a while (the renderer's shader
// warm-up during set-up); one thread at a time has it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// The kind of surface (the app maps its VideoMode onto this one to one).
enum class GlMode { Window, Offscreen, Headless };

struct GlContextOptions {
    GlMode mode = GlMode::Window;
    int width = 540;                  ///< window or surface size in pixels (portrait by default)
    int height = 960;
    std::string title = "Whirlgrove";
    bool vsync = true;                ///< window mode only; offscreen never waits
    bool resizable = true;            ///< window mode only
};

/// An RGBA8 image, rows from the top of the picture down.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;   ///< width × height × 4 bytes
};

class GlContext {
public:
    /// Creates the window/surface and context. Returns nullptr and sets `error` (when given)
    /// if SDL, EGL or GLES 3.0 is unavailable. Headless always succeeds.
    static std::unique_ptr<GlContext> Create(const GlContextOptions& options, std::string* error = nullptr);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    GlMode mode() const { return mode_; }
    /// True when there is a GL context to draw into (window or offscreen).
    bool hasGl() const { return mode_ != GlMode::Headless; }
    /// Makes the context current on the calling thread. False (logged) if refused.
    bool MakeCurrent();
    /// Makes no context current on the calling thread, so that another thread may take it.
    void ReleaseCurrent();
    /// Turns waiting for the display's refresh on or off (window mode). False if refused.
    bool SetVsync(bool on);
    /// Shows the frame just drawn (window) or finishes it (offscreen).
    void SwapBuffers();
    /// Size of the drawable in pixels (may differ from the window size on high-DPI screens).
    glm::ivec2 DrawableSize() const;
    /// Window size in screen coordinates (what mouse and touch events use).
    glm::ivec2 WindowSize() const;
    /// Resizes an offscreen surface (recreates its framebuffer); a window is resized by the user.
    void ResizeOffscreen(int width, int height);
    /// Reads back the frame currently drawn (call before SwapBuffers), top row first.
    RgbaImage ReadPixels() const;
    /// The SDL window id, for matching window events (SDL_GetWindowFromID); 0 when none.
    std::uint32_t windowId() const { return windowId_; }
    /// GL_RENDERER and GL_VERSION, for the log ("" when headless).
    const std::string& rendererName() const { return rendererName_; }
    /// The framebuffer the renderer should draw into (0 = the default one; an FBO when the
    /// surfaceless fallback is in use).
    std::uint32_t framebuffer() const { return framebuffer_; }
    /// How the context was made: "window", "offscreen-sdl", "offscreen-egl" or "headless".
    const std::string& backend() const { return backend_; }

    struct Impl;   ///< SDL/EGL objects, private to the .cpp

private:
    GlContext() = default;
    std::unique_ptr<Impl> impl_;
    GlMode mode_ = GlMode::Headless;
    std::uint32_t windowId_ = 0;
    std::uint32_t framebuffer_ = 0;
    std::string rendererName_;
    std::string backend_ = "headless";
};

}  // namespace engine
