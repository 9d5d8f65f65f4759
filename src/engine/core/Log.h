#pragma once
// The game's log. Log lines are behaviour: later tests and the automation `state` line read
// them, so messages are fixed texts. Backed by spdlog (console sink plus an in-memory ring of
// recent lines); spdlog itself never appears in headers. Safe from any thread.
#include <cstddef>       // size_t
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

namespace Log {
void Debug(std::string_view message);
void Info(std::string_view message);
void Warn(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

/// The last `count` messages (all levels, oldest first), as written, without decoration.
std::vector<std::string> Recent(std::size_t count);
/// Console output on or off (tests and headless soak runs turn it down); the ring and
/// captures always receive every line.
void SetConsoleLevel(LogLevel minimum);
}  // namespace Log

/// Collects every message logged, from any thread, while it is alive. For tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    /// Number of captured lines that contain `fragment`.
    std::size_t Count(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    void Clear();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
