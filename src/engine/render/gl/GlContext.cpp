/*
 * Builds an OpenGL ES 3.0 context through SDL, or directly through EGL when SDL's offscreen driver
 * cannot serve, and sends presenting, sizing and resizing to whichever was made. Create picks a
 * builder by mode; a builder that fails leaves its partial work in the shared Impl, and the
 * matching destroy function unwinds it. Null handles carry the state: the later calls look for the
 * SDL handles first and the EGL context second, so the two sets must not both be live.
 */
#include "engine/render/gl/GlContext.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <EGL/egl.h>      // surfaceless fallback
#include <EGL/eglext.h>   // EGL_PLATFORM_SURFACELESS_MESA
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/StartupTimeline.h"
#include "engine/core/WorkerThreads.h"

namespace engine {

// Every handle starts null and is set only as its object is made, so teardown works from any point
// of failure. The width and height are reported as the surface size only when there is no SDL
// window to ask.
struct GlContext::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext sdlContext = nullptr;
    // Set once SDL_InitSubSystem has succeeded. SDL counts these starts, so the quit must match a
    // start made here or it would take video away from another user.
    bool videoInit = false;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    int width = 0, height = 0;

    // Needs the owning context current. Zeroing the names lets it run again, or before anything
    // was made, without a GL call.
    void DestroyFbo() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colorRb) glDeleteRenderbuffers(1, &colorRb);
        if (depthRb) glDeleteRenderbuffers(1, &depthRb);
        fbo = colorRb = depthRb = 0;
    }
    // The old objects go first, so any copy of the old fbo name is stale afterwards. Leaves the
    // new framebuffer bound; when it is incomplete the objects stay for DestroyFbo to free.
    bool CreateFbo(int w, int h) {
        DestroyFbo();
        width = w;
        height = h;
        glGenRenderbuffers(1, &colorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        // One packed renderbuffer serves depth and stencil, hence the combined attachment point.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
};

namespace {

bool CreateSdl(GlContext::Impl& impl, const GlContextOptions& o, bool offscreen, std::string& error) {
    // SDL reads these hints while video starts, so they must be set before SDL_InitSubSystem.
    // Without the second, SDL on X11 would normally take GLX.
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("SDL video failed to start: {}", SDL_GetError());
        return false;
    }
    impl.videoInit = true;
    // If video was already running, the call above only adds a reference and keeps the driver in
    // use, whatever the hint says; comparing the name catches that.
    if (offscreen && std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0) {
        error = fmt::format("SDL picked the \"{}\" video driver, not \"offscreen\"", SDL_GetCurrentVideoDriver());
        return false;
    }
    // SDL chooses the window's pixel format from these attributes, so they have to precede
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // High DPI lets the drawable outgrow the window: at a scale of 2, a 540 by 960 window has a
    // 1080 by 1920 drawable.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!offscreen && o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    impl.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   o.width, o.height, flags);
    if (!impl.window) {
        error = fmt::format("SDL window failed: {}", SDL_GetError());
        return false;
    }
    // Making the window loaded the GL driver (most of the context's time with a software one).
    StartupTimeline::Mark("window");
    // This also makes the context current on the calling thread, which Create relies on for
    // glGetString.
    impl.sdlContext = SDL_GL_CreateContext(impl.window);
    if (!impl.sdlContext) {
        error = fmt::format("OpenGL ES 3.0 context failed: {}", SDL_GetError());
        return false;
    }
    impl.width = o.width;
    impl.height = o.height;
    return true;
}

// Goes in reverse order of creation. The resets matter because Create may call this twice, after
// the offscreen attempt and again when EGL fails too, and video must be quit only once.
void DestroySdl(GlContext::Impl& impl) {
    if (impl.sdlContext) SDL_GL_DeleteContext(impl.sdlContext);
    if (impl.window) SDL_DestroyWindow(impl.window);
    if (impl.videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    impl.sdlContext = nullptr;
    impl.window = nullptr;
    impl.videoInit = false;
}

// Mesa's surfaceless platform: a context with no window system at all, drawing into our own
// framebuffer object. Used when SDL's offscreen driver is missing or fails.
bool CreateSurfaceless(GlContext::Impl& impl, const GlContextOptions& o, std::string& error) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    impl.eglDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (impl.eglDisplay == EGL_NO_DISPLAY || !eglInitialize(impl.eglDisplay, &major, &minor)) {
        error = "EGL surfaceless display unavailable";
        return false;
    }
    // eglCreateContext builds for the API bound on this thread, so the binding comes first.
    eglBindAPI(EGL_OPENGL_ES_API);
    // No depth or stencil is requested, since drawing goes to the framebuffer object, which brings
    // its own.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Finding no config is not yet a failure: the null config is passed on, which works where EGL
    // supports contexts without one and otherwise fails the check below.
    if (!eglChooseConfig(impl.eglDisplay, configAttribs, &config, 1, &count) || count == 0) config = nullptr;
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    impl.eglContext = eglCreateContext(impl.eglDisplay, config, EGL_NO_CONTEXT, contextAttribs);
    if (impl.eglContext == EGL_NO_CONTEXT ||
        !eglMakeCurrent(impl.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, impl.eglContext)) {
        error = fmt::format("EGL GLES 3.0 context failed (0x{:x})", eglGetError());
        return false;
    }
    // Must follow eglMakeCurrent, because it issues GL calls. With no surface bound there is no
    // default framebuffer to draw into.
    if (!impl.CreateFbo(o.width, o.height)) {
        error = "offscreen framebuffer incomplete";
        return false;
    }
    return true;
}

// The framebuffer is deleted while the context is still current, then the context is released and
// destroyed, and the display goes last. If making it current had failed, the names are still 0 and
// no GL call is made.
void DestroySurfaceless(GlContext::Impl& impl) {
    if (impl.eglContext != EGL_NO_CONTEXT) {
        impl.DestroyFbo();
        eglMakeCurrent(impl.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(impl.eglDisplay, impl.eglContext);
    }
    if (impl.eglDisplay != EGL_NO_DISPLAY) eglTerminate(impl.eglDisplay);
    impl.eglContext = EGL_NO_CONTEXT;
    impl.eglDisplay = EGL_NO_DISPLAY;
}

}  // namespace

// On failure everything is torn down here, and the destructor then finds only null handles. When
// both offscreen attempts fail, the caller gets the EGL message; SDL's is only in the warning.
std::unique_ptr<GlContext> GlContext::Create(const GlContextOptions& options, std::string* errorOut) {
    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->impl_ = std::make_unique<Impl>();
    ctx->mode_ = options.mode;
    // Leaves before the size check, so a headless context accepts any size. Its Impl exists but
    // stays empty, which lets the other methods dereference it.
    if (options.mode == GlMode::Headless) return ctx;
    if (options.width <= 0 || options.height <= 0) {
        if (errorOut) *errorOut = "surface size must be positive";
        return nullptr;
    }
    Impl& impl = *ctx->impl_;
    std::string error;
    bool ok = false;
    // Mesa's software rasteriser starts one thread per core, which take the main thread's
    // core too; it gets RasterThreads instead (unless the user chose a count; GPU drivers
    // ignore it).
    setenv("LP_NUM_THREADS", std::to_string(RasterThreads()).c_str(), 0);
    if (options.mode == GlMode::Window) {
        ok = CreateSdl(impl, options, false, error);
        ctx->backend_ = "window";
    } else {
        // WG_GL_BACKEND=egl forces the surfaceless path (to exercise it on machines where the
        // SDL driver works).
        const char* forced = std::getenv("WG_GL_BACKEND");
        const bool forceEgl = forced && std::strcmp(forced, "egl") == 0;
        if (!forceEgl) {
            ok = CreateSdl(impl, options, true, error);
            ctx->backend_ = "offscreen-sdl";
            if (!ok) {
                Log::Warn(fmt::format("Render: offscreen SDL video unavailable ({}), trying EGL surfaceless", error));
                // Clears the SDL handles before EGL is tried; a leftover window would make
                // SwapBuffers and DrawableSize pick the SDL branch.
                DestroySdl(impl);
            }
        }
        if (!ok) {
            ok = CreateSurfaceless(impl, options, error);
            ctx->backend_ = "offscreen-egl";
            ctx->framebuffer_ = impl.fbo;
        }
    }
    if (!ok) {
        DestroySdl(impl);
        DestroySurfaceless(impl);
        if (errorOut) *errorOut = error;
        Log::Error(fmt::format("Render: no OpenGL ES context: {}", error));
        return nullptr;
    }
    if (impl.window) ctx->windowId_ = SDL_GetWindowID(impl.window);
    ctx->rendererName_ = fmt::format("{} / {}", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                     reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // A refusal is ignored, as the context works at either swap interval.
    ctx->SetVsync(options.mode == GlMode::Window && options.vsync);
    Log::Info(fmt::format("Render: {} context, {}", ctx->backend_, ctx->rendererName_));
    return ctx;
}

GlContext::~GlContext() {
    if (!impl_) return;
    // Deletes GL objects on the surfaceless path, so that context should be current on the
    // destroying thread.
    DestroySurfaceless(*impl_);
    DestroySdl(*impl_);
}

bool GlContext::MakeCurrent() {
    bool ok = true;
    // SDL reports success as 0 and EGL as EGL_TRUE. With no context at all the result stays true.
    if (impl_->sdlContext) ok = SDL_GL_MakeCurrent(impl_->window, impl_->sdlContext) == 0;
    else if (impl_->eglContext != EGL_NO_CONTEXT)
        ok = eglMakeCurrent(impl_->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->eglContext) == EGL_TRUE;
    if (!ok) Log::Error("Render: cannot make the GL context current");
    return ok;
}

void GlContext::ReleaseCurrent() {
    if (impl_->sdlContext) SDL_GL_MakeCurrent(impl_->window, nullptr);
    else if (impl_->eglContext != EGL_NO_CONTEXT)
        eglMakeCurrent(impl_->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool GlContext::SetVsync(bool on) {
    // Without an SDL context there is no swap interval: turning waiting off already holds and
    // gives true, turning it on gives false.
    if (!impl_->sdlContext) return !on;
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void GlContext::SwapBuffers() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
    else if (impl_->eglContext != EGL_NO_CONTEXT) glFlush();
}

glm::ivec2 GlContext::DrawableSize() const {
    if (impl_->window) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(impl_->window, &w, &h);
        return {w, h};
    }
    return {impl_->width, impl_->height};
}

glm::ivec2 GlContext::WindowSize() const {
    if (impl_->window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(impl_->window, &w, &h);
        return {w, h};
    }
    return {impl_->width, impl_->height};
}

void GlContext::ResizeOffscreen(int width, int height) {
    if (mode_ != GlMode::Offscreen || width <= 0 || height <= 0) return;
    if (impl_->window) {
        SDL_SetWindowSize(impl_->window, width, height);
        impl_->width = width;
        impl_->height = height;
    } else if (impl_->eglContext != EGL_NO_CONTEXT) {
        impl_->CreateFbo(width, height);
        // CreateFbo has replaced the framebuffer, so the published name is refreshed; callers must
        // fetch framebuffer() again after a resize.
        framebuffer_ = impl_->fbo;
    }
}

RgbaImage GlContext::ReadPixels() const {
    RgbaImage image;
    if (!hasGl()) return image;
    const glm::ivec2 size = DrawableSize();
    image.width = size.x;
    image.height = size.y;
    // The cast comes first so the product is computed in size_t: 540 by 960 gives 2,073,600 bytes.
    image.pixels.resize(static_cast<std::size_t>(size.x) * size.y * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL rows start at the bottom; pictures start at the top.
    const std::size_t stride = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> row(stride);
    // Swaps rows from both ends inward. With 5 rows, y takes 0 and 1, exchanging rows 0 and 4,
    // then 1 and 3, and the middle row stays.
    for (int y = 0; y < size.y / 2; ++y) {
        std::uint8_t* a = image.pixels.data() + stride * y;
        std::uint8_t* b = image.pixels.data() + stride * (size.y - 1 - y);
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return image;
}

}  // namespace engine
