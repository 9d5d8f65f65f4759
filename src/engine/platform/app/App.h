#pragma once
// The app shell: everything between main() and the scene. Run() opens the preferences store
// (under Files' persistent data path; with --data-dir both data and cache live under that
// directory), picks the language (--lang, else the system's), creates the window (540 × 960
// portrait, resizable; the canvas keeps its aspect ratio), an offscreen surface or nothing
// (headless) while the fonts are looked up and read on a thread of their own, adds the input
// system, lets the scene builder fill the scene while the GL renderer compiles and warms its
// shaders on a thread of its own (the first frame runs up to its drawing before it waits for
// them), adds the renderer (GL, or the null renderer when headless) and runs the frame loop:
//
//   each frame: run the script until it needs a frame; present the previous frame (if one was
//   drawn); feed SDL events to Input (mouse, first touch, keys); Scene::RunFrame with the real
//   time that passed (exactly 1/60 s with --fixed-step); unless --fixed-step, wait for the next
//   frame at the FramePacer's pace (60 frames per second while something moves at full rate,
//   fewer for idle motion, a slow tick when nothing changes; input wakes a window at once).
//
// Real-time frames with a GL renderer skip drawing a picture that did not change
// (RenderSystem::SetSkipUnchangedFrames); fixed-step frames are all drawn, back to back. The
// first frame's time after start, the start-up timeline (when each phase ended, see
// StartupTimeline.h) and, at quit, the frames' work (median, p99, maximum) are logged.
//
// Focus lost or minimised sends OnApplicationPause(true), regained OnApplicationPause(false).
// Closing the window, a quit request (PlatformServices::Quit, SIGINT/SIGTERM), the script's
// quit or end, or --frames N reached: OnApplicationQuit, then a clean exit that closes the
// preferences store. --screenshot FILE is written after the last frame. Main thread only.
#include <functional>
#include <iosfwd>
#include <memory>

#include "engine/platform/AppOptions.h"

namespace engine {

class Scene;

class App {
public:
    /// Fills an empty scene; false (after logging why) when the game cannot start.
    using SceneBuilder = std::function<bool(Scene&, const AppOptions&)>;

    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Runs until the game quits. Returns the exit status: 0 after a clean quit, 1 when the game
    /// could not start (no window, the builder failed, the script cannot be read) or a script
    /// command failed (its "line N: reason" goes to standard error).
    int Run(const SceneBuilder& build);

    /// Where state lines go (default standard output). Not owned.
    void SetOutput(std::ostream& out);
    /// Where errors for the user go (default standard error). Not owned.
    void SetErrorOutput(std::ostream& err);
    /// A script to run instead of the one named by the options (tests).
    void SetScript(std::unique_ptr<std::istream> script);
    /// Called after the last frame, before OnApplicationQuit, with the scene still alive (tests
    /// inspect it here).
    void SetOnFinished(std::function<void(Scene&)> onFinished);

    const AppOptions& options() const { return options_; }

    struct Impl;

private:
    AppOptions options_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
