/*
 * Construction sets process-wide state first (log level, main thread, preferences, current input),
 * then builds the game into the scene. Frame and Frames drive that scene, and destruction undoes
 * only the current input.
 */
#pragma once
// A headless game as the app builds it, on a fixed 1/60 s clock and a fresh in-memory profile,
// for the benchmarks of the game's libraries (they link wg_scene). Main thread only.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppOptions.h"
#include "engine/storage/Prefs.h"
#include "gameplay/GamePlayCTl.h"
#include "scene/GameSceneBuilder.h"

struct HeadlessGame {
    engine::Input input;
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
    gameplay::GamePlayCTl* game = nullptr;

    static std::string AssetsDir() {
        // A variable that is set wins over the compiled-in path, even when it is empty.
        if (const char* env = std::getenv("WG_ASSETS_DIR")) return env;
        return WG_ASSETS_DIR;
    }
    explicit HeadlessGame(std::uint64_t seed = 5) {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        engine::MainThread::MarkCurrent();
        // Clears stored preferences before the build, so an earlier game in the same process
        // leaves no progress behind.
        engine::Prefs::DeleteAll();
        engine::Input::SetCurrent(&input);
        scene->random().Seed(seed);
        scene->AddSystem(std::make_unique<engine::InputSystem>(&input));
        engine::AppOptions options;
        options.video = engine::VideoMode::Headless;
        options.fixedStep = true;
        options.assetsDir = AssetsDir();
        if (!scene::BuildGame(*scene, options)) std::abort();
        game = gameplay::GamePlayCTl::instance_;
    }
    ~HeadlessGame() {
        // The scene goes first, while the input its InputSystem points to is still current and
        // alive.
        scene.reset();
        engine::Input::SetCurrent(nullptr);
    }
    // The InputSystem and the current-input pointer hold the address of this object's input
    // member, so it must stay where it was built.
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
    void Frame() { scene->RunFrame(1.0 / 60.0); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};
