// The attract mode playing whole runs by itself, headless on a fixed step.

#include "engine/core/Pool.h"
#include "scene/GameAssets.h"
#include "engine/platform/StateRegistry.h"
#include "engine/storage/Json.h"
#include "gameplay/Autoplay.h"
#include "gameplay/GameFixture.h"

namespace gameplay::testing {

namespace {

struct SoakResult {
    int runs = 0;
    std::size_t maxInstances = 0;
    std::size_t maxActiveKnives = 0;
    std::int64_t frames = 0;
};

}  // namespace

class Autoplay : public GameFixture {
protected:
    void SetUp() override { Build(77, true); }

    SoakResult PlayRuns(int runs, std::int64_t frameLimit) {
        SoakResult r;
        engine::Pool& p = pool();
        while (game().runsEnded < runs && r.frames < frameLimit) {
            Frames(60);
            r.frames += 60;
            r.maxInstances = std::max(r.maxInstances, p.TotalInstances());
            std::size_t knives = 0;
            knives += p.ActiveCount("KnifeDefault");
            for (int id = 1; id <= 60; ++id) knives += p.ActiveCount("Knife" + std::to_string(id));
            r.maxActiveKnives = std::max(r.maxActiveKnives, knives);
        }
        r.runs = game().runsEnded;
        return r;
    }
};

TEST_F(Autoplay, PlaysRunsOneAfterAnother) {
    const SoakResult r = PlayRuns(4, 60 * 60 * 20);
    EXPECT_GE(r.runs, 4);
    auto* bot = scene().Find("Autoplay")->GetComponent<gameplay::Autoplay>();
    EXPECT_GT(bot->throws, 20);
    EXPECT_GT(func().ScoreBest() + func().ScoreBestChallenges(), 0);
    EXPECT_LT(r.maxInstances, 160u);
    EXPECT_LT(r.maxActiveKnives, 60u);
    // The state line's game member is valid JSON with the agreed keys.
    const auto& members = engine::StateRegistry::Of(scene()).members();
    ASSERT_FALSE(members.empty());
    auto json = engine::JsonValue::Parse(members.back().second());
    ASSERT_TRUE(json.ok()) << json.error();
    for (const char* key : {"mode", "stage", "turn", "score", "heathBar", "knifeInHand", "wheelHealth", "wheelKnives",
                            "runsEnded", "panels", "profile"})
        EXPECT_TRUE(json->Has(key)) << key;
    EXPECT_EQ((*json)["runsEnded"].AsInt(), r.runs);
}

// The soak: 200 runs in a row, headless and fixed-step, as the attract mode plays them. Under the
// sanitizer preset it is also the leak check of a long session.
TEST_F(Autoplay, SoakTwoHundredRuns) {
    const SoakResult half = PlayRuns(100, std::int64_t(60) * 60 * 60 * 2);
    const SoakResult r = PlayRuns(200, std::int64_t(60) * 60 * 60 * 2);
    EXPECT_GE(r.runs, 200);
    // Every kind of wheel, knife, apple and effect has been met by the first hundred runs; the
    // second hundred reuse what the pool holds. A rare busier moment may add a few instances (the
    // seeded path decides), but a leak of one object a run would add about a hundred.
    EXPECT_LE(r.maxInstances, half.maxInstances + 40);
    EXPECT_LT(r.maxInstances, 300u);
    EXPECT_LT(r.maxActiveKnives, 60u);
    std::printf("soak: first 100 runs at most %zu pool instances\n", half.maxInstances);
    for (const std::string& name : scene::GameAssets::Of(scene())->prefabs.Names())
        if (pool().InstanceCount(name)) std::printf("  %s %zu (%zu active)\n", name.c_str(), pool().InstanceCount(name), pool().ActiveCount(name));
    std::printf("soak: %d runs in %lld frames, at most %zu pool instances, %zu active knives\n", r.runs,
                static_cast<long long>(r.frames), r.maxInstances, r.maxActiveKnives);
}

}  // namespace gameplay::testing
