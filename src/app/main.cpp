// The Whirlgrove binary: parses the command line and runs the game (see `whirlgrove --help`).
#include <cstdlib>
#include <iostream>

#include "engine/platform/App.h"
#include "engine/platform/CommandLine.h"
#include "scene/GameSceneBuilder.h"

int main(int argc, char** argv) {
    engine::CommandLine commandLine = engine::CommandLine::Parse(argc, argv, WG_VERSION);
    if (!commandLine.run) {
        (commandLine.exitCode == 0 ? std::cout : std::cerr) << commandLine.output;
        return commandLine.exitCode;
    }
    engine::AppOptions& options = commandLine.options;
    if (options.assetsDir.empty()) {
        const char* fromEnvironment = std::getenv("WG_ASSETS_DIR");
        options.assetsDir = fromEnvironment && *fromEnvironment ? fromEnvironment : WG_ASSETS_DIR;
    }
    engine::App app(options);
    return app.Run(scene::BuildGame);
}
