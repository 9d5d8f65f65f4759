#pragma once
// The automation interface: a script of commands, one a line, that drives the game through the
// same input path as a player, and the `state` line that reports what happened.
//
//   wait SECONDS     advance that much real time in frames
//   frames N         advance N frames
//   tap [X Y]        pointer down (one frame) and up (the next) at a canvas point (canvas pixels,
//                    origin at the centre, +y up); default the centre
//   click NAME       the same press and release on the centre of the active, clickable button
//                    whose object is named NAME (a path "A/B" also works)
//   drag X1 Y1 X2 Y2 [FRAMES]
//                    pointer down at the first point, moved in equal steps over FRAMES frames
//                    (default 8) to the second, released there in the next frame (a swipe)
//   key NAME         press (one frame) and release (the next) a key: back, f3, tab, shift+tab,
//                    left, right, up, down, enter, space
//   state            print one line of JSON (see BuildStateLine)
//   screenshot FILE  write a PNG of the last frame drawn (not when headless)
//   quit             leave as the application's quit would
// '#' starts a comment; blank lines are skipped. A command that cannot run stops the script with
// "line N: reason". Main thread only.
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Math.h"   // Vec2
#include "engine/input/Input.h"  // Key

namespace engine {

class Input;
class PlatformServices;
class Scene;

/// What a script runs against (the app, or a test's own host).
class AutomationHost {
public:
    virtual ~AutomationHost() = default;
    virtual Scene& scene() = 0;
    /// Where injected input goes (the input the scene's InputSystem drives).
    virtual Input& input() = 0;
    /// Where state lines are printed.
    virtual std::ostream& output() = 0;
    /// Writes a PNG of the last frame drawn; false with a reason when it cannot.
    virtual bool Screenshot(const std::string& path, std::string& error) = 0;
};

/// Where a `click` would press: the centre of an active, clickable button, or why not.
struct ClickTarget {
    bool ok = false;
    Vec2 canvasPoint{0, 0};
    std::string reason;   ///< when !ok: "no button named X", "button X is inactive", ...
};
/// Looks a button up by object name or path through the scene's UiSystem.
ClickTarget FindClickTarget(Scene& scene, const std::string& nameOrPath);

/// The state line: one JSON object (no newline) with `frame` (frames completed), `time` and
/// `realTime` (seconds of game and real time since start), `panels` (names of the active
/// panels), `buttons` (names of the buttons a press would click now), `focus` (the button with keyboard focus, or null), `labels` (object name -> text of every active label, as a player reads it: without
/// the bold markers), `prefs` (every preference key -> its value), `toasts` (the text of every
/// toast shown since start), `log` (the last 50 log lines) and `game`, plus the members of the
/// scene's StateRegistry ("game" among them replaces the empty default). Keys appear in
/// alphabetical order.
std::string BuildStateLine(Scene& scene, const PlatformServices& services);

class ScriptRunner {
public:
    /// Runs commands read from `in`, against `host` (not owned; must outlive the runner).
    ScriptRunner(std::unique_ptr<std::istream> in, AutomationHost& host);
    ~ScriptRunner();

    /// A runner reading FILE, or standard input for "-". Nullptr with `error` set when the file
    /// cannot be opened.
    static std::unique_ptr<ScriptRunner> Open(const std::string& fileOrDash, AutomationHost& host,
                                              std::string& error);

    enum class Step {
        RunFrame,   ///< run one frame, then call Next again
        Quit,       ///< the script said quit
        Failed,     ///< a command could not run; see error()
        Finished,   ///< the script ended
    };
    /// Called between frames: carries out commands until one needs a frame to pass.
    Step Next();
    /// "line N: reason" after Failed.
    const std::string& error() const { return error_; }
    /// The number of the line last read (1-based).
    int lineNumber() const { return line_; }

private:
    struct Pending {
        enum class Kind { None, Frames, WaitUntil, Press, Drag } kind = Kind::None;
        std::int64_t frames = 0;
        double until = 0;
        bool pointer = true;   ///< a pointer press, or a key press
        Key key = Key::Back;   ///< the key, when not a pointer press
        bool shift = false;    ///< Shift is held round the key
        Vec2 at{0, 0};
        int phase = 0;         ///< 0: press next, 1: release next, 2: done after its frame
        Vec2 to{0, 0};         ///< a drag's end
        int steps = 0;         ///< a drag's moves; its phases run 0 (press) .. steps + 1 (release)
    };
    /// Runs one command line; returns a step when the line decides one (Quit, Failed).
    std::optional<Step> Execute(const std::string& line);
    Step Fail(const std::string& reason);

    std::unique_ptr<std::istream> in_;
    AutomationHost& host_;
    Pending pending_;
    int line_ = 0;
    std::string error_;
    bool done_ = false;
};

}  // namespace engine
