#pragma once
// A scene hosting a Func over a private copy of the shipped tables, which a test may overwrite
// one table at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"
#include "gameplay/Func.h"
#include "scene/SceneData.h"

namespace gameplay::testing {

inline std::filesystem::path AssetsDir() {
    if (const char* env = std::getenv("WG_ASSETS_DIR")) return env;
    return WG_ASSETS_DIR;
}

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::Close();
        engine::Prefs::DeleteAll();
        dir_ = std::filesystem::temp_directory_path() /
               ("wg-gameplay-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const auto& entry : std::filesystem::directory_iterator(AssetsDir() / "data"))
            std::filesystem::copy_file(entry.path(), dir_ / entry.path().filename());
        auto data = scene::LoadSceneData(AssetsDir() / "scene.json");
        ASSERT_TRUE(data.ok()) << data.error();
        sceneData_ = std::move(data).value();
    }
    void TearDown() override {
        scene_.reset();
        std::filesystem::remove_all(dir_);
        engine::Prefs::DeleteAll();
    }
    /// Replaces one table's file with `text` (or removes it when `text` is null).
    void WriteTable(const std::string& name, const char* text) {
        const auto path = dir_ / (name + ".json");
        if (!text) { std::filesystem::remove(path); return; }
        std::ofstream(path) << text;
    }
    /// A fresh scene with a Func over the fixture's tables.
    Func& MakeFunc(std::uint64_t seed = 7) {
        scene_ = std::make_unique<engine::Scene>();
        scene_->random().Seed(seed);
        return scene_->CreateObject("Func").AddComponent<Func>(dir_);
    }
    std::vector<DataProblem> Check(Func& func) { return func.CheckLimits(scene::LimitsContext(sceneData_, LookIds())); }
    /// The look numbers of the shipped wheel art: 0 and the boss looks 1 to 20.
    static std::vector<int> LookIds() {
        std::vector<int> ids;
        for (int i = 0; i <= 20; ++i) ids.push_back(i);
        return ids;
    }

    std::filesystem::path dir_;
    scene::SceneData sceneData_;
    std::unique_ptr<engine::Scene> scene_;
};

}  // namespace gameplay::testing
