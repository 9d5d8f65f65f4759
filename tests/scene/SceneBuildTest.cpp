// The scene builder refuses to start a game whose data is broken, and names what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppOptions.h"
#include "engine/storage/Prefs.h"
#include "gameplay/GameFixture.h"
#include "scene/GameSceneBuilder.h"

namespace {

namespace fs = std::filesystem;

class SceneBuild : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::MarkCurrent();
        engine::Prefs::Close();
        engine::Prefs::DeleteAll();
        dir_ = fs::temp_directory_path() / ("wg-scene-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::copy(gameplay::testing::GameAssetsDir(), dir_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& relative, const std::string& text) { std::ofstream(dir_ / relative) << text; }
    bool Build() {
        engine::Scene scene;
        scene.AddSystem(std::make_unique<engine::InputSystem>());
        engine::AppOptions options;
        options.video = engine::VideoMode::Headless;
        options.assetsDir = dir_.string();
        return scene::BuildGame(scene, options);
    }
    fs::path dir_;
};

TEST_F(SceneBuild, BrokenGameDataStopsTheGameBeforeARun) {
    struct Case { const char* file; const char* text; const char* logged; };
    const Case cases[] = {
        {"data/DataCircle.json", "[{\"Turn\":1", "table \"DataCircle\": not JSON"},
        {"data/BossCircle.json", R"([{"Boss":1,"Type":1,"Heath":"x"}])", "table \"BossCircle\", row 1, field \"Heath\""},
        {"data/KnifeAngle.json", R"([{"NumKnife":2,"AngleKnife":"0-180"}])", "no layout for 1 knives"},
        {"scene.json", "{}", "scene.json: \"normalPatterns\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetUp();
        Write(c.file, c.text);
        engine::LogCapture log;
        EXPECT_FALSE(Build());
        EXPECT_TRUE(log.Contains(c.logged)) << "expected a line with: " << c.logged;
        EXPECT_TRUE(log.Contains("The game cannot start"));
    }
    SetUp();
    fs::remove(dir_ / "data" / "Pack.json");
    engine::LogCapture log;
    EXPECT_FALSE(Build());
    EXPECT_TRUE(log.Contains("table \"Pack\": missing"));
}

TEST_F(SceneBuild, TheShippedAssetsBuild) {
    engine::LogCapture log;
    EXPECT_TRUE(Build());
    EXPECT_FALSE(log.Contains("Game data:"));
}

}  // namespace
