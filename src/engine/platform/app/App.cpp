#include "engine/platform/app/App.h"

#include <SDL.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/StartupTimeline.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/l10n/Localization.h"
#include "engine/platform/Automation.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/FrameTimes.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/ToastOverlay.h"
#include "engine/platform/app/AppRenderer.h"
#include "engine/render/TextMetrics.h"   // PreloadFonts
#include "engine/render/gl/GlContext.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/render/gl/Renderer.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
// The most game time one frame may advance. After a stall (a window drag, a debugger stop, a
// slow disk) the game resumes where it was instead of leaping ahead and running a burst of
// physics steps; real time is never capped.
constexpr float kMaximumFrameDelta = 1.0f / 3.0f;
constexpr const char* kPrefsFile = "prefs.sqlite";

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

GlMode ToGlMode(VideoMode mode) {
    switch (mode) {
    case VideoMode::Window: return GlMode::Window;
    case VideoMode::Offscreen: return GlMode::Offscreen;
    case VideoMode::Headless: return GlMode::Headless;
    }
    return GlMode::Headless;
}

std::uint64_t ClockSeed() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return std::uint64_t(now) ^ (std::uint64_t(std::random_device{}()) << 32);
}

Key KeyOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_F3: return Key::F3;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::Other;
    }
}

}  // namespace

struct App::Impl : AutomationHost {
    AppOptions options;
    std::ostream* out = &std::cout;
    std::ostream* err = &std::cerr;
    std::unique_ptr<std::istream> scriptStream;
    std::function<void(Scene&)> onFinished;

    std::unique_ptr<GlContext> gl;
    std::unique_ptr<Scene> scenePtr;
    std::unique_ptr<AppRenderer> renderer;
    std::unique_ptr<ToastOverlay> toastOverlay;
    PlatformServices services;
    DataFolderLock dataLock;   ///< held from start to shutdown, so one copy owns the data folder
    /// Compiles and warms the renderer's shaders during set-up, holding the GL context.
    std::thread warmUp;
    double warmUpWaitMs = 0;   ///< how long the main thread waited for it, ms
    bool sdlEvents = false;

    bool quit = false;
    bool inputArrived = false;   ///< input events since the last frame (the pacer's cue)
    int exitCode = 0;
    bool focusLost = false, minimized = false, paused = false;
    std::int64_t touchFinger = -1;   ///< the finger that drives the pointer, -1 when none
    Vec2 windowSize{kWindowWidth, kWindowHeight};   ///< screen coordinates, what events use

    // --- AutomationHost ---
    Scene& scene() override { return *scenePtr; }
    Input& input() override { return Input::Current(); }
    std::ostream& output() override { return *out; }
    bool Screenshot(const std::string& path, std::string& error) override {
        if (!gl || !gl->hasGl() || !renderer) {
            error = "screenshot needs a rendered frame (not with --headless)";
            return false;
        }
        // A frame skipped as unchanged left the framebuffer to the one before (or, in a
        // window, to whatever the swap left behind): draw it again to be sure.
        RenderSystem& system = renderer->system();
        if (system.frameCount() > 0 && !system.lastFrameDrawn()) system.Redraw(*scenePtr);
        return renderer->WriteScreenshot(*gl, path, error);
    }

    int Run(const App::SceneBuilder& build);
    bool Start(const App::SceneBuilder& build);
    void PumpEvents();
    void UpdatePause();
    void UpdateCanvasMapping();
    void Shutdown();
    /// Waits for the shader warm-up (when it still runs) and takes the context back. Main thread.
    void FinishWarmUp();
    /// Sleeps until `deadline`; in a window, input wakes it early (the frame after a tap starts
    /// at once, however slow the pace), and the next deadline then counts from the wake-up.
    void WaitUntil(std::chrono::steady_clock::time_point& deadline);
    void Fail(const std::string& message) {
        Log::Error(message);
        *err << "whirlgrove: " << message << '\n';
        err->flush();
        exitCode = 1;
    }
};

App::App(AppOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    impl_->options = options_;
}

App::~App() = default;

void App::SetOutput(std::ostream& out) { impl_->out = &out; }
void App::SetErrorOutput(std::ostream& err) { impl_->err = &err; }
void App::SetScript(std::unique_ptr<std::istream> script) { impl_->scriptStream = std::move(script); }
void App::SetOnFinished(std::function<void(Scene&)> onFinished) { impl_->onFinished = std::move(onFinished); }

int App::Run(const SceneBuilder& build) { return impl_->Run(build); }

bool App::Impl::Start(const App::SceneBuilder& build) {
    StartupTimeline::Reset();
    MainThread::MarkCurrent();
    PlatformServices::SetCurrent(&services);

    if (!options.dataDir.empty()) Files::SetDataDir(options.dataDir);
    const std::filesystem::path dataFolder = Files::PersistentDataPath();
    if (auto lock = DataFolderLock::Acquire(dataFolder)) {
        dataLock = std::move(lock).value();
    } else if (DataFolderLock::IsHeldElsewhere(lock.error())) {
        Fail(lock.error());
        return false;
    } else {
        // A folder that cannot even hold a lock file cannot hold the store either; the store
        // reports that itself and keeps progress in memory.
        Log::Warn("Whirlgrove: " + lock.error());
    }
    Prefs::Open(dataFolder / kPrefsFile);

    if (!options.assetsDir.empty()) Localization::Load(std::filesystem::path(options.assetsDir) / "l10n");
    Localization::SetLanguage(Localization::PickLanguage(options.lang, PlatformServices::SystemLocale()));
    PlatformServices::OverrideSystemLanguage(options.lang);
    PlatformServices::OverrideToday(PlatformServices::ParseDate(options.date));
    // The fonts are looked up and read while the context is made; a Chinese interface needs its
    // face at once.
    PreloadFonts(Localization::language() == "zh");
    StartupTimeline::Mark("prefs");

    GlContextOptions glOptions;
    glOptions.mode = ToGlMode(options.video);
    glOptions.width = options.width > 0 ? options.width : kWindowWidth;
    glOptions.height = options.height > 0 ? options.height : kWindowHeight;
    windowSize = {float(glOptions.width), float(glOptions.height)};
    glOptions.vsync = !options.fixedStep;   // a fixed-step run never waits for the display
    std::string glError;
    gl = GlContext::Create(glOptions, &glError);
    if (!gl) {
        Fail(fmt::format("cannot create the {}: {}", options.video == VideoMode::Window ? "window" : "offscreen surface", glError));
        return false;
    }
    StartupTimeline::Mark("context");
    // The event subsystem also turns SIGINT/SIGTERM into a quit event, headless too.
    sdlEvents = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;

    // The renderer compiles and warms its shaders on a thread of its own while the scene
    // builder paints the art here and the first frame runs up to its drawing: the context is
    // handed to that thread and taken back where the renderer first needs GL (or at shutdown).
    // Nothing else on the main thread makes a GL call meanwhile.
    std::unique_ptr<Renderer> prepared;
    if (gl->hasGl()) {
        RendererOptions rendererOptions;
        rendererOptions.msaaSamples = options.msaaSamples;
        prepared = std::make_unique<Renderer>(*gl, rendererOptions, Renderer::DeferGl{});
        prepared->SetAwaitPrepared([this] { FinishWarmUp(); });
        gl->ReleaseCurrent();
        warmUp = std::thread([this, renderer = prepared.get()] {
            const auto began = Clock::now();
            if (!gl->MakeCurrent()) return;   // the renderer then prepares on the main thread
            renderer->Prepare();
            gl->ReleaseCurrent();
            Log::Info(fmt::format("Render: shaders compiled and warmed in {:.0f} ms", Milliseconds(Clock::now() - began)));
        });
    }

    scenePtr = std::make_unique<Scene>();
    Scene& s = *scenePtr;
    const std::uint64_t seed = options.seedGiven ? options.seed : ClockSeed();
    s.random().Seed(seed);
    s.time().SetMaximumDeltaTime(kMaximumFrameDelta);
    services.SetClock([&s] { return s.time().realtimeSinceStartup(); });
    Log::Info(fmt::format("Whirlgrove: {} mode, seed {}, language {}, data in {}", gl->backend(), seed,
                          Localization::language(), Files::PersistentDataPath().string()));

    Input::Current() = Input();   // nothing held over from an earlier run in this process
    UpdateCanvasMapping();
    s.AddSystem(std::make_unique<InputSystem>());
    const auto buildBegan = Clock::now();
    if (!build(s, options)) {
        Fail("the game could not start (see the log)");
        return false;
    }
    Log::Info(fmt::format("Whirlgrove: scene built in {:.0f} ms", Milliseconds(Clock::now() - buildBegan)));
    StartupTimeline::Mark("scene");
    renderer = AppRenderer::Create(s, *gl, std::move(prepared));
    toastOverlay = std::make_unique<ToastOverlay>(services);
    renderer->AddUiProvider(*toastOverlay);
    return true;
}

void App::Impl::UpdateCanvasMapping() {
    glm::ivec2 size = gl ? gl->WindowSize() : glm::ivec2(0);
    // Headless there is no window, and a minimised one reports 0 × 0: keep the last size.
    if (size.x > 0 && size.y > 0) windowSize = Vec2(size);
    Input::Current().SetCanvasMapping(windowSize, Canvas::kReferenceSize);
}

void App::Impl::UpdatePause() {
    const bool shouldPause = focusLost || minimized;
    if (shouldPause == paused) return;
    paused = shouldPause;
    if (auto* audio = scenePtr->GetSystem<AudioSystem>()) audio->device().SetPaused(paused);
    scenePtr->SendApplicationPause(paused);
    if (paused) Prefs::Save();
}

void App::Impl::PumpEvents() {
    if (!sdlEvents) return;
    Input& in = Input::Current();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            minimized = true;
            UpdatePause();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            minimized = false;
            UpdatePause();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: focusLost = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost = false; break;
            case SDL_WINDOWEVENT_MINIMIZED: minimized = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: minimized = false; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateCanvasMapping(); break;
            case SDL_WINDOWEVENT_EXPOSED:
                // The window's picture was lost (uncovered, restored): draw it again.
                if (renderer) renderer->system().RequestRedraw();
                break;
            case SDL_WINDOWEVENT_CLOSE: quit = true; break;
            default: break;
            }
            UpdatePause();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            inputArrived = true;
            // Touches also arrive as synthesized mouse events; the finger events below handle them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) in.InjectPointerDown(in.WindowToCanvas({float(e.button.x), float(e.button.y)}));
            else in.InjectPointerUp(in.WindowToCanvas({float(e.button.x), float(e.button.y)}));
            break;
        case SDL_MOUSEMOTION:
            inputArrived = true;
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.InjectPointerMove(in.WindowToCanvas({float(e.motion.x), float(e.motion.y)}));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            inputArrived = true;
            // The first finger down is the pointer until it lifts; others are ignored.
            if (e.type == SDL_FINGERDOWN && touchFinger < 0) touchFinger = std::int64_t(e.tfinger.fingerId);
            if (std::int64_t(e.tfinger.fingerId) != touchFinger) break;
            const Vec2 canvas = in.WindowToCanvas({e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y});
            if (e.type == SDL_FINGERDOWN) in.InjectPointerDown(canvas);
            else if (e.type == SDL_FINGERMOTION) in.InjectPointerMove(canvas);
            else {
                in.InjectPointerUp(canvas);
                touchFinger = -1;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            inputArrived = true;
            if (e.key.repeat) break;
            const Key key = KeyOf(e.key.keysym.sym);
            if (key == Key::Other) break;
            if (e.type == SDL_KEYDOWN) in.InjectKeyDown(key);
            else in.InjectKeyUp(key);
            break;
        }
        default:
            break;
        }
    }
}

void App::Impl::WaitUntil(Clock::time_point& deadline) {
    if (!sdlEvents || options.video != VideoMode::Window) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        const int ms = std::max(1, int(std::ceil(Milliseconds(deadline - now))));
        if (SDL_WaitEventTimeout(nullptr, ms) == 1) {
            deadline = Clock::now();
            return;
        }
    }
}

void App::Impl::FinishWarmUp() {
    if (!warmUp.joinable()) return;
    const auto began = Clock::now();
    warmUp.join();
    gl->MakeCurrent();
    warmUpWaitMs = Milliseconds(Clock::now() - began);
}

void App::Impl::Shutdown() {
    FinishWarmUp();
    if (scenePtr) {
        if (onFinished) onFinished(*scenePtr);
        scenePtr->SendApplicationQuit();
    }
    if (renderer && toastOverlay) renderer->RemoveUiProvider(*toastOverlay);
    renderer.reset();
    scenePtr.reset();
    toastOverlay.reset();
    Prefs::Close();
    dataLock = DataFolderLock();
    gl.reset();
    if (sdlEvents) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    sdlEvents = false;
    PlatformServices::SetCurrent(nullptr);
    PlatformServices::OverrideSystemLanguage("");
    PlatformServices::OverrideToday(std::nullopt);
    Log::Info("Whirlgrove: quit");
}

int App::Impl::Run(const App::SceneBuilder& build) {
    exitCode = 0;
    if (!Start(build)) {
        Shutdown();
        return exitCode;
    }
    Scene& s = *scenePtr;

    std::unique_ptr<ScriptRunner> runner;
    if (scriptStream) {
        runner = std::make_unique<ScriptRunner>(std::move(scriptStream), *this);
    } else if (!options.script.empty()) {
        std::string error;
        runner = ScriptRunner::Open(options.script, *this, error);
        if (!runner) {
            Fail(error);
            Shutdown();
            return exitCode;
        }
    }

    // Real-time frames are paced (FramePacer.h) and skip drawing what did not change; fixed-step
    // frames all run back to back and are all drawn, so those runs stay bit-identical.
    const bool paced = !options.fixedStep && gl->hasGl();
    RenderSystem& renderSystem = renderer->system();
    renderSystem.SetSkipUnchangedFrames(paced);
    FramePacer pacer;
    FrameTimes work;
    auto lastFrame = Clock::now();
    auto nextDeadline = lastFrame;
    bool framePending = false;   // a frame was drawn and not yet presented
    SlowFrame pending;           // the pending frame's work so far
    bool firstFrameLogged = false;
    const auto noteFrame = [&](Clock::time_point began) {
        const RenderStats& rs = renderSystem.stats();
        pending = SlowFrame{};
        pending.ms = Milliseconds(Clock::now() - began);
        pending.frame = std::uint64_t(s.time().frameCount());
        pending.startSeconds = std::chrono::duration<double>(began.time_since_epoch()).count();
        pending.renderMs = rs.cpuMs;
        pending.meshUploads = rs.meshUploads;
        pending.textureUploads = rs.textureUploads;
        pending.glyphsRasterized = rs.glyphsRasterized;
        pending.drawCalls = rs.drawCalls;
        pending.fixedSteps = s.lastFixedSteps();
    };
    const auto present = [&] {
        const auto began = Clock::now();
        gl->SwapBuffers();
        framePending = false;
        pending.presentMs = Milliseconds(Clock::now() - began);
        pending.ms += pending.presentMs;
        const double frameMs = pending.ms;
        // The first frame (every upload, every first use) is start-up, reported on its own.
        if (firstFrameLogged) {
            work.Add(pending);
            return;
        }
        firstFrameLogged = true;
        const auto at = Clock::now();
        const double sinceStart = StartupTimeline::Now();
        StartupTimeline::Mark("first frame");
        // The first frame may have waited for the shader warm-up before drawing: not its work.
        Log::Info(fmt::format("Whirlgrove: first frame shown {:.1f} ms after start (steady clock {:.6f} s), its work {:.1f} ms "
                              "(and {:.1f} ms waiting for the shaders)",
                              sinceStart, std::chrono::duration<double>(at.time_since_epoch()).count(),
                              frameMs - warmUpWaitMs, warmUpWaitMs));
        Log::Info("Whirlgrove: start-up timeline (ms after start): " + StartupTimeline::Summary());
    };

    while (!quit) {
        if (options.frames && s.time().frameCount() >= *options.frames) break;
        if (runner) {
            // Script commands run between frames, on the frame just drawn (before it is
            // presented, so a screenshot reads it).
            const ScriptRunner::Step step = runner->Next();
            if (step == ScriptRunner::Step::Failed) {
                Fail(runner->error());
                break;
            }
            if (step != ScriptRunner::Step::RunFrame) break;   // quit, or the script ended
        }
        if (framePending) present();

        inputArrived = false;
        PumpEvents();
        if (quit) break;
        double delta = kFrameSeconds;
        const auto now = Clock::now();
        if (!options.fixedStep) delta = std::chrono::duration<double>(now - lastFrame).count();
        lastFrame = now;
        s.RunFrame(delta);
        // Scripted input does not pass through SDL's events.
        const Input& held = Input::Current();
        inputArrived = inputArrived || held.pointerDown() || held.pointerUp() || held.pointerHeld();
        for (int k = 0; k < kKeyCount; ++k) inputArrived = inputArrived || held.KeyDown(Key(k));
        if (gl->hasGl() && renderSystem.lastFrameDrawn()) {
            framePending = true;
            noteFrame(now);
        } else if (!gl->hasGl()) {
            noteFrame(now);
            work.Add(pending);
        }
        if (Prefs::TakeCannotSaveNotice()) services.ShowToast(Localization::Get("ProgressNotSaved"));
        if (services.quitRequested()) break;

        if (!options.fixedStep) {
            double interval = kFrameSeconds;
            if (paced) {
                pacer.FrameDone(std::chrono::duration<double>(now.time_since_epoch()).count(),
                                renderSystem.lastFrameChanged(), renderSystem.lastFrameWantedFullRate(), inputArrived);
                interval = pacer.interval();
            }
            nextDeadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
            const auto after = Clock::now();
            // After a hitch, start counting again instead of rushing to catch up.
            if (nextDeadline < after) nextDeadline = after;
            else WaitUntil(nextDeadline);
        }
    }

    Log::Info(fmt::format("Whirlgrove: {} frames, {} drawn; frame work after the first {}", s.time().frameCount(),
                          renderSystem.drawsFrames() ? renderSystem.framesDrawn() : 0, work.Summary()));
    Log::Info("Whirlgrove: slowest frames " + work.SlowestSummary());
    if (!options.screenshot.empty() && exitCode == 0) {
        std::string error;
        if (!Screenshot(options.screenshot, error)) Fail(fmt::format("--screenshot {}: {}", options.screenshot, error));
    }
    if (framePending && gl) present();
    Shutdown();
    return exitCode;
}

}  // namespace engine
