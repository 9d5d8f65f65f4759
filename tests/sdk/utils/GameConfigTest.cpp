// GameConfig: the five remote switches, their conversions, bad configurations and the single
// instance.
#include <gtest/gtest.h>

#include "sdk/utils/FakeSdk.h"
#include "sdk/utils/GameConfig.h"

namespace {

using Pivra::Utils::GameConfig;

class GameConfigTest : public wgtest::SdkScene {
protected:
    // While another instance lives, the component made here destroys itself, so the returned
    // reference is then to an object already marked destroyed.
    GameConfig& Make() { return scene.CreateObject("GameConfig").AddComponent<GameConfig>(); }
    struct Switches {
        bool bonus;
        int pack;
        bool banner, noAds, showAd;
        bool operator==(const Switches&) const = default;
    };
    // The values are matched to the fields by position, so this order must follow the struct.
    static Switches Read(const GameConfig& c) { return {c.BONUS(), c.PACK(), c.BANNER(), c.No_Ads(), c.Show_Ad()}; }
};

TEST_F(GameConfigTest, ReadsTheRemoteSwitchesATenthOfGameTimeAfterStart) {
    // Covers numbers, text and a boolean together: the text "1" turns a switch on, but a JSON true
    // leaves show_ad off.
    client->config = R"({"bonus":1,"pack":120,"banner":0,"no_ads":"1","show_ad":true})";
    GameConfig& config = Make();
    EXPECT_EQ(GameConfig::Instance(), &config);
    scene.time().SetTimeScale(0);
    Advance(0.5);
    EXPECT_EQ(Read(config), (Switches{false, 70, false, false, false}));   // game time stood still
    scene.time().SetTimeScale(1);
    // Eight frames, about 0.133 s of game time, which is just past the delay of a tenth.
    Advance(0.12);
    EXPECT_EQ(Read(config), (Switches{true, 120, false, true, false}));
}

TEST_F(GameConfigTest, ConversionsAndBadConfigurations) {
    const Switches defaults{false, 70, false, false, false};
    // Fractions are cut towards zero, so -3.7 gives -3, and a switch needs more than 0.5 to be on.
    // An unreadable value differs from a missing one: "lots" sets pack to 0, while null or no key
    // keeps 70. A text that isn't a JSON object changes nothing. The lowest int is written as a
    // subtraction because 2147483648 doesn't fit an int literal.
    struct Case {
        const char* name;
        wgtest::Text text;
        Switches expected;
    } cases[] = {
        {"pack 2.9", R"({"pack":2.9})", {false, 2, false, false, false}},
        {"pack -3.7", R"({"pack":-3.7})", {false, -3, false, false, false}},
        {"pack as text", R"({"pack":"45.5"})", {false, 45, false, false, false}},
        {"pack as signed text", R"({"pack":"+8"})", {false, 8, false, false, false}},
        {"bonus 0.5 and -1", R"({"bonus":0.5,"banner":-1})", defaults},
        {"only pack", R"({"pack":1})", {false, 1, false, false, false}},
        {"huge numbers clamp", R"({"pack":1e300,"bonus":"1e400"})", {true, 2147483647, false, false, false}},
        {"huge negative", R"({"pack":-1e300})", {false, -2147483647 - 1, false, false, false}},
        {"not a number", R"({"pack":"lots","bonus":"yes","banner":[1],"no_ads":{"a":1},"show_ad":false})",
         {false, 0, false, false, false}},
        {"JSON null keeps", R"({"pack":null,"bonus":null})", defaults},
        {"an array", R"([{"pack":5}])", defaults},
        {"a number", "42", defaults},
        {"not JSON", "{pack:5}", defaults},
        {"empty object", "{}", defaults},
        {"empty text", "", defaults},
        {"absent", std::nullopt, defaults},
        {"too deep", std::string(50000, '[') + std::string(50000, ']'), defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.Load([](engine::Scene&) {});
        // An instance that outlives the load is destroyed by hand, and the next frame lets it go.
        // Otherwise the config made below would be the second one and remove itself.
        GameConfig::Instance() ? scene.Destroy(GameConfig::Instance()->gameObject()) : void();
        scene.RunFrame(1.0 / 60);
        GameConfig& config = Make();
        // Called directly, so the case doesn't depend on the delayed read.
        config.OnGetConfig(c.text);
        EXPECT_EQ(Read(config), c.expected);
    }
}

TEST_F(GameConfigTest, ASecondConfigRemovesItselfWithoutResettingTheFirst) {
    GameConfig& live = Make();
    live.OnGetConfig(R"({"pack":9,"bonus":1})");
    GameConfig& second = Make();
    // Already marked while it was being added; no frame has run since.
    EXPECT_TRUE(second.gameObject().destroyed());
    EXPECT_EQ(GameConfig::Instance(), &live);
    EXPECT_EQ(live.PACK(), 9);
    EXPECT_TRUE(live.BONUS());
}

TEST_F(GameConfigTest, InitSuccessAppliesTheConfigurationOnce) {
    GameConfig& config = Make();
    // One frame lets the components start but is far shorter than the tenth of a second before the
    // delayed read, so only the event can change the values below.
    scene.RunFrame(1.0 / 60);
    config.SubscribeToInitSuccess();
    client->config = R"({"pack":3})";
    client->RaisePlain(client->initSuccess);
    EXPECT_EQ(config.PACK(), 3);
    client->config = R"({"pack":4})";
    client->RaisePlain(client->initSuccess);
    // The second event must not apply 4: the first one used up the subscription.
    EXPECT_EQ(config.PACK(), 3);
}

}  // namespace
