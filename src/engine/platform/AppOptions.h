#pragma once
// The game binary's command-line options (see `whirlgrove --help`). Parsed by the app shell;
// read by the scene builder. Plain data.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

enum class VideoMode { Window, Offscreen, Headless };

struct AppOptions {
    VideoMode video = VideoMode::Window;
    bool fixedStep = false;              ///< every frame advances exactly 1/60 s, nothing sleeps
    std::optional<std::int64_t> frames;  ///< quit after this many frames
    std::uint64_t seed = 0;              ///< 0: seed from the clock
    bool seedGiven = false;
    std::string dataDir;                 ///< empty: the platform's per-user directories
    std::string script;                  ///< automation script file, "-" for stdin, empty: none
    std::string sdk = "sandbox";         ///< "sandbox" or "none"
    std::string lang;                    ///< "en", "zh" or empty (system language)
    std::string screenshot;              ///< PNG to write after the last frame (offscreen)
    bool autoplay = false;               ///< attract mode: the game plays itself
    std::string date;                    ///< "YYYY-MM-DD" the game takes for today, empty: the clock
    bool fps = false;                    ///< the frame-time overlay starts on
    int width = 0, height = 0;           ///< window or offscreen size in pixels; 0: 540 x 960
    int msaaSamples = -1;                ///< samples per pixel; -1: by driver (off on software)
    std::string assetsDir;               ///< where assets/ is (defaults to the build's)
};

}  // namespace engine
