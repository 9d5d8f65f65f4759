// The scene builder refuses to start a game whose data is broken, and names what is wrong.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppOptions.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "gameplay/GameFixture.h"
#include "scene/GameSceneBuilder.h"

namespace {

namespace fs = std::filesystem;

// Each test works on its own copy of the game's assets, so a data file can be broken or deleted
// there while the source folder stays as it is.
class SceneBuild : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::MarkCurrent();
        engine::Prefs::Close();
        engine::Prefs::DeleteAll();
        // The process id and the test's name go into the folder name, so test processes running
        // side by side and different tests in one process don't share a copy.
        dir_ = fs::temp_directory_path() / ("wg-scene-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Needed when SetUp runs more than once in a test: fs::copy without an overwrite option
        // reports an error on a file that already exists, and a file broken by the previous case
        // would otherwise linger.
        fs::remove_all(dir_);
        fs::copy(gameplay::testing::GameAssetsDir(), dir_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& relative, const std::string& text) { std::ofstream(dir_ / relative) << text; }
    // The scene is local and is destroyed on return, before its first frame. Only the result, the
    // captured log and process-wide state such as the main atlas are left to check.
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
        // Starts again from a full copy, so the file written next is the only broken one and the
        // logged line can be tied to it.
        SetUp();
        Write(c.file, c.text);
        // A new capture for each case: a line logged by an earlier case can't satisfy this one's
        // expectations.
        engine::LogCapture log;
        EXPECT_FALSE(Build());
        EXPECT_TRUE(log.Contains(c.logged)) << "expected a line with: " << c.logged;
        EXPECT_TRUE(log.Contains("The game cannot start"));
    }
    SetUp();
    // A table whose file is absent is reported as "missing", unlike the file that exists but
    // doesn't parse in the first case above.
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

// Counts the sprites in the process-wide atlas whose names end in "Lock". The length test comes
// first because size() - 4 would wrap around for a shorter name.
int LockedIconsInTheAtlas() {
    int n = 0;
    for (const engine::AtlasSprite& s : engine::SpriteAtlas::Main().sprites())
        if (s.name.size() > 4 && s.name.compare(s.name.size() - 4, 4, "Lock") == 0) ++n;
    return n;
}

TEST_F(SceneBuild, IconsLeftOutByABakerStoppedAtQuitAreBakedByTheNextScene) {
    engine::Files::SetDataDir(dir_ / "user");   // a cold art cache
    // Built and gone before its first frame: the painters stop, nothing more is added.
    ASSERT_TRUE(Build());
    const int first = LockedIconsInTheAtlas();
    EXPECT_GE(first, 1) << "the knife in use is painted at once";
    EXPECT_LT(first, 60);
    // The next scene in this process bakes what is missing into the same atlas.
    {
        engine::Scene scene;
        scene.AddSystem(std::make_unique<engine::InputSystem>());
        engine::AppOptions options;
        options.video = engine::VideoMode::Headless;
        options.assetsDir = dir_.string();
        ASSERT_TRUE(scene::BuildGame(scene, options));
        // The loop ends at 60 icons or after 60 seconds, whichever comes first, so a stalled bake
        // fails the expectation below instead of hanging the run. Frames are run as well as time
        // passed, and the short sleep leaves the processor to work on other threads.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (LockedIconsInTheAtlas() < 60 && std::chrono::steady_clock::now() < deadline) {
            scene.RunFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    EXPECT_EQ(LockedIconsInTheAtlas(), 60);
    engine::Files::SetDataDir({});
}

}  // namespace
