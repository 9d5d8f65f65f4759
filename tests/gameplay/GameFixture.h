#pragma once
// A headless game built by the real scene builder, with a seeded random source and a fixed
// 1/60 s clock, on a fresh in-memory profile. Tests drive it frame by frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <variant>
#include <vector>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/l10n/Localization.h"
#include "engine/platform/AppOptions.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/Circle.h"
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"
#include "gameplay/Knife.h"
#include "menus/MainMenu.h"
#include "scene/GameAssets.h"
#include "scene/GameSceneBuilder.h"

namespace gameplay::testing {

/// An output that plays nothing and counts what it was asked to play.
class CountingAudio : public engine::AudioDevice {
public:
    int plays = 0;
    bool isNull() const override { return true; }
    engine::VoiceId Play(const engine::AudioClipPtr&, float, bool) override { return engine::VoiceId(++plays); }
    void Stop(engine::VoiceId) override {}
    void SetVolume(engine::VoiceId, float) override {}
    void SetMasterVolume(float) override {}
    void SetPaused(bool) override {}
    void StopAll() override {}
};

inline std::string GameAssetsDir() {
    if (const char* env = std::getenv("WG_ASSETS_DIR")) return env;
    return WG_ASSETS_DIR;
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override { Build(1234, false); }
    void TearDown() override {
        scene_.reset();
        engine::Input::SetCurrent(nullptr);
        engine::Prefs::DeleteAll();
    }

    /// Builds the game on a fresh profile; `prepare` (when given) then writes what the profile
    /// should hold at launch.
    void Build(std::uint64_t seed, bool autoplay, const std::function<void()>& prepare = {}) {
        scene_.reset();
        engine::Log::SetConsoleLevel(engine::LogLevel::Warn);
        engine::MainThread::MarkCurrent();
        engine::Prefs::Close();
        engine::Prefs::DeleteAll();
        if (prepare) prepare();
        engine::Localization::Load(std::filesystem::path(GameAssetsDir()) / "l10n");
        engine::Localization::SetLanguage("en");
        input_ = std::make_unique<engine::Input>();
        engine::Input::SetCurrent(input_.get());
        scene_ = std::make_unique<engine::Scene>();
        scene_->random().Seed(seed);
        scene_->AddSystem(std::make_unique<engine::InputSystem>(input_.get()));
        auto device = std::make_unique<CountingAudio>();
        audio_ = device.get();
        scene_->AddSystem(std::make_unique<engine::AudioSystem>(std::move(device)));
        engine::AppOptions options;
        options.video = engine::VideoMode::Headless;
        options.fixedStep = true;
        options.autoplay = autoplay;
        options.assetsDir = GameAssetsDir();
        ASSERT_TRUE(scene::BuildGame(*scene_, options));
        game_ = GamePlayCTl::instance_;
        ASSERT_NE(game_, nullptr);
        Frames(1);
    }

    /// Quits and launches again on the same profile.
    void Relaunch(std::uint64_t seed = 1234) {
        const std::vector<engine::PrefEntry> kept = engine::Prefs::Entries();
        Build(seed, false, [&kept] {
            for (const engine::PrefEntry& e : kept) {
                if (const auto* i = std::get_if<std::int32_t>(&e.value)) engine::Prefs::SetInt(e.key, *i);
                else if (const auto* f = std::get_if<float>(&e.value)) engine::Prefs::SetFloat(e.key, *f);
                else engine::Prefs::SetString(e.key, std::get<std::string>(e.value));
            }
        });
    }

    engine::Scene& scene() { return *scene_; }
    GamePlayCTl& game() { return *game_; }
    Func& func() { return *Func::instance; }
    engine::Pool& pool() { return *scene::GameAssets::Of(*scene_)->pool; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene_->RunFrame(1.0 / 60.0);
    }
    void Seconds(double s) { Frames(int(s * 60.0 + 0.5)); }
    /// A tap at the canvas centre's lower half (nothing clickable there during a run).
    void Tap() {
        input_->InjectPointerDown({0, -150});
        input_->InjectPointerUp({0, -150});
        Frames(1);
    }
    /// Clicks a button by object name, as a player would; fails the test when it cannot.
    void Click(const std::string& name) {
        auto* ui = scene_->GetSystem<engine::UiSystem>();
        ASSERT_NE(ui, nullptr);
        ui->HitTest({0, 0});   // refresh the layout
        const auto info = ui->FindButton(name);
        ASSERT_TRUE(info.button && info.clickable) << name << ": " << info.reason;
        input_->InjectPointerDown(info.center);
        Frames(1);
        input_->InjectPointerUp(info.center);
        Frames(1);
    }
    bool Active(const std::string& name) {
        engine::GameObject* go = scene_->Find(name);
        return go && go->activeInHierarchy();
    }
    void StartRun(Mode mode = Mode::Normal) {
        // A first launch opens the daily bonus over the menu; the player puts it away first.
        if (Active("PnlDailyBonus")) Click("BtnUnActiveDailyBonus");
        Click(mode == Mode::Normal ? "BtnPlay" : "BtnChallenges");
        Frames(2);
    }
    /// Throws and waits until the knife has landed or clashed (or `maxFrames` passed).
    void ThrowAndSettle(int maxFrames = 60) {
        Knife* knife = game().KnifeCurrent_;
        Tap();
        for (int i = 0; i < maxFrames && knife && !knife->IsHitWall_; ++i) Frames(1);
    }

    /// Lands the knife in hand on the current wheel the way a contact with its surface does,
    /// without waiting for the flight (for tests of the run flow, not of the physics).
    void Land() {
        Knife* knife = game().KnifeCurrent_;
        ASSERT_TRUE(knife && !game().isHaveKnife_) << "no knife in hand";
        game().isHaveKnife_ = true;
        knife->Shot(game().throwForce);
        knife->IsHitWall_ = true;
        knife->Stop(&game().CircleCurrent_->transform());
        game().TakeKnife(knife, knife->transform().position());
    }
    /// Lands every knife the current wheel needs.
    void BreakCurrent() {
        const int health = game().CircleCurrent_->Health;
        for (int i = 0; i < health; ++i) Land();
    }
    /// Waits (at most `seconds`) until a knife is in hand again.
    bool WaitForKnife(double seconds = 3) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (game().KnifeCurrent_ && !game().isHaveKnife_) return true;
            Frames(1);
        }
        return false;
    }

    std::unique_ptr<engine::Input> input_;
    CountingAudio* audio_ = nullptr;   ///< owned by the scene
    std::unique_ptr<engine::Scene> scene_;
    GamePlayCTl* game_ = nullptr;
};

}  // namespace gameplay::testing
