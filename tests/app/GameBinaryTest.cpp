// The game binary run as a player's machine or a CI job runs it: options, exit statuses, and
// scripted headless runs read back through the state line.
#include <gtest/gtest.h>

#include "app/GameBinary.h"

using wgtest::GameBinary;
using wgtest::Outcome;
using wgtest::ReadFile;
namespace fs = std::filesystem;
using nlohmann::json;

TEST_F(GameBinary, HelpVersionAndBadOptions) {
    const Outcome help = Start({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: whirlgrove"), std::string::npos);
    const Outcome version = Start({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("whirlgrove ", 0), 0u);

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--warp"}, {"--frames", "many"}, {"--lang", "de"}, {"--headless", "--offscreen"}}) {
        const Outcome r = Start(bad);
        EXPECT_EQ(r.status, 2) << bad[0];
        EXPECT_EQ(r.err.rfind("whirlgrove: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage: whirlgrove"), std::string::npos) << r.err;
    }
}

TEST_F(GameBinary, HeadlessScriptedRunReportsTheGameState) {
    const Outcome r = Script("frames 30\nstate\ntap\nwait 1.5\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    for (const json& s : r.states) {
        for (const char* key : {"frame", "time", "realTime", "panels", "labels", "prefs", "toasts", "log", "game"})
            EXPECT_TRUE(s.contains(key)) << key;
        for (const char* key : {"mode", "stage", "turn", "score", "heathBar", "knifeInHand", "wheelHealth",
                                "wheelKnives", "runsEnded"})
            EXPECT_TRUE(s["game"].contains(key)) << "game." << key;
        EXPECT_TRUE(s["log"].is_array() && s["log"].size() <= 50);
    }
    EXPECT_EQ(r.states[0]["frame"], 30);
    EXPECT_NEAR(r.states[0]["time"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(r.states[1]["frame"], 30 + 2 + 90);
    EXPECT_TRUE(fs::exists(dir_ / "data" / "data" / "prefs.sqlite")) << "the store lives under --data-dir";
}

TEST_F(GameBinary, SameSeedAndScriptGiveTheSameRun) {
    const std::string script = "frames 10\ntap\nwait 1\ntap\nwait 1\ntap\nwait 2\nstate\n";
    Outcome a = Script(script), b = Script(script);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_EQ(a.states.size(), 1u);
    ASSERT_EQ(b.states.size(), 1u);
    // The game's own state must match; the log, some preferences and labels carry the paths
    // and the wall-clock time of the machine.
    EXPECT_EQ(a.states[0]["game"], b.states[0]["game"]);
    EXPECT_EQ(a.states[0]["frame"], b.states[0]["frame"]);
    EXPECT_EQ(a.states[0]["panels"], b.states[0]["panels"]);
}

TEST_F(GameBinary, AFailingCommandNamesItsLineAndExitsWithOne) {
    const Outcome r = Script("frames 2\n# nothing here is called that\nclick BtnDoesNotExist\nstate\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 3: no button named \"BtnDoesNotExist\""), std::string::npos) << r.err;
    EXPECT_TRUE(r.states.empty()) << "the script stops at the failing line";

    const Outcome missing = Start({"--headless", "--fixed-step", "--data-dir", (dir_ / "data").string(), "--script",
                               (dir_ / "no-such-script").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open script"), std::string::npos) << missing.err;
}

TEST_F(GameBinary, OffscreenRunWritesAScreenshot) {
    const fs::path shot = dir_ / "shot.png";
    const Outcome r = Start({"--offscreen", "--fixed-step", "--frames", "5", "--data-dir", (dir_ / "data").string(),
                         "--screenshot", shot.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = ReadFile(shot);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}
