// The Whirlgrove binary: parses the command line and runs the game (see `whirlgrove --help`).
#include <cstdlib>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>   // mallopt
#endif

#include "engine/platform/CommandLine.h"
#include "engine/platform/app/App.h"
#include "engine/storage/Files.h"         // PersistentDataPath, where a run's sandbox settings may live
#include "scene/GameSceneBuilder.h"
#include "sdk/desktop/DesktopSdk.h"       // the SDK backend of a desktop run

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // glibc raises its mmap threshold to the size of every large block freed (up to 32 MiB),
    // after which the painters' picture-sized buffers are carved from per-thread heaps that
    // keep their pages long after the pictures are gone. A fixed threshold (glibc's starting
    // value) gives big blocks straight back; the game allocates such blocks only while it bakes.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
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
    // The SDK backend is chosen before the scene is built, because the scene's components reach
    // the SDK facade as soon as they start.
    return app.Run([](engine::Scene& scene, const engine::AppOptions& opts) {
        Pivra::Desktop::UseDesktopSdk(opts.sdk, scene, opts.assetsDir, engine::Files::PersistentDataPath(),
                                      opts.fixedStep);
        return scene::BuildGame(scene, opts);
    });
}
