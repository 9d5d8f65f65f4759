// Singleton<T>: finding, creating and forgetting the one instance.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Scene.h"
#include "sdk/utils/Singleton.h"

namespace {

// Exercises how one instance per type is found, created and forgotten inside a scene. Each test
// gets its own scene with a kept object that carries SingletonScene. Instance() answers with the
// instance it remembers, else with an active component already in the scene, else with a new
// object named "[Singleton]". What it remembers outlives a single test, so the fixture clears it
// every time.
struct Clock : Pivra::Utils::Singleton<Clock> {};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& loaded = scene->CreateObject("Loaded");
        loaded.AddComponent<Pivra::Utils::SingletonScene>();
        scene->DontDestroyOnLoad(loaded);
    }
    // Runs while the scene member still exists, so the pointer is cleared before its component can
    // be freed.
    void TearDown() override { Clock::SetInstance(nullptr); }
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
};

TEST_F(SingletonTest, CreatesOnFirstReadThenReturnsTheSameOne) {
    Clock* first = Clock::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "[Singleton]");
    EXPECT_EQ(Clock::Instance(), first);
    // Kept across loads: the same instance answers afterwards.
    scene->Load([](engine::Scene&) {});
    EXPECT_EQ(Clock::Instance(), first);
    scene->CreateObject("Gone");
    scene->Load([](engine::Scene&) {});
    // "Gone" went with the second load; the two left are "Loaded" and "[Singleton]".
    EXPECT_EQ(scene->objectCount(), 2u);
}

TEST_F(SingletonTest, FindsAnActiveComponentBeforeCreating) {
    // The inactive Clock is added first, and the active one sits on a child object, so the search
    // has to skip the former and look below the top level.
    auto& inactive = scene->CreateObject("Off");
    inactive.AddComponent<Clock>();
    inactive.SetActive(false);
    auto& holder = scene->CreateObject("Holder");
    auto& child = scene->CreateObject("Child", &holder.transform());
    Clock& placed = child.AddComponent<Clock>();
    EXPECT_EQ(Clock::Instance(), &placed);
}

TEST_F(SingletonTest, ForgetsADestroyedInstanceAndHonoursWrites) {
    auto& holder = scene->CreateObject("Holder");
    Clock& placed = holder.AddComponent<Clock>();
    ASSERT_EQ(Clock::Instance(), &placed);
    scene->Destroy(holder);
    scene->RunFrame(1.0 / 60);   // freed at the end of the frame
    Clock* next = Clock::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->gameObject().name(), "[Singleton]");

    auto& other = scene->CreateObject("Other");
    Clock& written = other.AddComponent<Clock>();
    Clock::SetInstance(&written);
    EXPECT_EQ(Clock::Instance(), &written);
}

TEST_F(SingletonTest, TheSceneIsForgottenWithItAndTheInstanceToo) {
    ASSERT_NE(Clock::Instance(), nullptr);
    scene.reset();
    EXPECT_EQ(Pivra::Utils::SingletonScene::Get(), nullptr);
    // With no scene left to hold a new object, Instance() gives null instead of creating one.
    EXPECT_EQ(Clock::Instance(), nullptr);
}

}  // namespace
