// A seeded headless scene must replay bit for bit.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/StateHash.h"
#include "engine/core/Tween.h"

namespace {

using engine::Scene;

// Wanders by the scene's random source, and now and then spawns or destroys a spark.
struct Wanderer : engine::Component {
    void Start() override { StartRoutine(Spark()); }
    void Update() override {
        // Taken by reference: a copy would repeat its numbers and leave the scene's source where
        // it was.
        engine::Random& r = scene().random();
        // Braces evaluate left to right, so the two draws come in a fixed order. As plain function
        // arguments their order would be unspecified and the replay could differ between
        // compilers.
        transform().Translate({r.Range(-1.0f, 1.0f) * time().deltaTime(), 0, float(r.Range(-2, 2)) * 0.01f});
        if (r.Range(1, 50) == 1) transform().Rotate({0, r.Range(0.0f, 90.0f), 0});
    }
    engine::Routine Spark() {
        for (;;) {
            co_await engine::WaitSeconds{scene().random().Range(0.05f, 0.4f)};
            // The reference is used again after NextFrame, so the spark must survive until then.
            engine::GameObject& spark = scene().CreateObject("Spark", &transform());
            engine::TweenScale::Begin(spark, 0.2f, {2, 2, 2});
            co_await engine::NextFrame{};
            if (scene().random().Range(0, 1) == 0) scene().Destroy(spark);
        }
    }
};

std::uint64_t RunSeeded(std::uint64_t seed, int frames) {
    Scene scene;
    // Seeded before any Wanderer exists, so that every draw follows from the seed.
    scene.random().Seed(seed);
    for (int i = 0; i < 40; ++i) scene.CreateObject("W" + std::to_string(i)).AddComponent<Wanderer>();
    for (int f = 0; f < frames; ++f) {
        // Alternates 50 frames at full speed with 50 at half, so 300 frames cover 2.5 + 1.25 =
        // 3.75 s of scaled time.
        scene.time().SetTimeScale(f % 100 < 50 ? 1.0f : 0.5f);
        scene.RunFrame(1.0 / 60);
    }
    engine::StateHash hash;
    engine::HashScene(scene, hash);
    return hash.value();
}

TEST(Determinism, SeededSceneReplaysToTheSameHash) {
    const std::uint64_t first = RunSeeded(1234, 300);
    EXPECT_EQ(RunSeeded(1234, 300), first);
    EXPECT_NE(RunSeeded(1235, 300), first);
}

}  // namespace
