#pragma once
// The game binary's command line: turns arguments into AppOptions, or into the text to print
// and the exit status when the program should stop at once (--help, --version, a bad option).
// Options take their value as the next argument or after '=' ("--frames 10", "--frames=10").
// Pure function of its input; any thread.
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AppOptions.h"

namespace engine {

struct CommandLine {
    /// Run the game with `options`, or print `output` and exit with `exitCode`.
    bool run = true;
    int exitCode = 0;
    /// Text for stdout (help, version; exit code 0) or stderr (a one-line reason followed by
    /// the usage; exit code 2). Empty when running.
    std::string output;
    AppOptions options;

    /// Parses the arguments after the program name. `version` is what --version prints.
    static CommandLine Parse(const std::vector<std::string>& args, std::string_view version);
    static CommandLine Parse(int argc, const char* const* argv, std::string_view version);
    /// The usage text: the synopsis and one line per option.
    static std::string Usage();
};

}  // namespace engine
