// The game binary run as a player's machine or a CI job runs it: options, exit statuses, and
// scripted headless runs read back through the state line.
#include <regex>
#include <set>

#include "app/GameBinary.h"
#include "engine/storage/Prefs.h"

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
    // Each from a fresh profile: a second launch on the same profile is a relaunch (the daily
    // bonus has been shown today, the gift counts on).
    Outcome a = Script(script);
    fs::remove_all(dir_ / "data");
    Outcome b = Script(script);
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

TEST_F(GameBinary, AStoreThatCannotBeWrittenIsToldOnceAndTheGamePlaysOn) {
    // A regular file where the data folder should be: nothing can be saved there.
    std::ofstream(dir_ / "data") << "not a folder";
    const Outcome r = Script("frames 5\nstate\ntap\nwait 1\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    const json& toasts = r.states[1]["toasts"];
    int notices = 0;
    for (const json& t : toasts) notices += t.dump().find("Progress cannot be saved right now") != std::string::npos;
    EXPECT_EQ(notices, 1) << toasts.dump();
}

TEST_F(GameBinary, OffscreenRunWritesAScreenshot) {
    const fs::path shot = dir_ / "shot.png";
    const Outcome r = Start({"--offscreen", "--fixed-step", "--frames", "5", "--data-dir", (dir_ / "data").string(),
                         "--screenshot", shot.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = ReadFile(shot);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    // One line tells where the start-up's time went: every phase once, in the order of its time
    // (the sound output and the sounds may finish after the first frame).
    std::smatch line;
    ASSERT_TRUE(std::regex_search(r.err, line, std::regex(R"(start-up timeline \(ms after start\): ([^\n]*))"))) << r.err;
    const std::string phases = line[1];
    double last = -1;
    std::set<std::string> seen;
    const std::regex entry(R"(([a-z ]+) (\d+)(, |$))");
    for (auto it = std::sregex_iterator(phases.begin(), phases.end(), entry); it != std::sregex_iterator(); ++it) {
        const double at = std::stod((*it)[2]);
        EXPECT_GE(at, last) << phases;
        last = at;
        EXPECT_TRUE(seen.insert((*it)[1]).second) << phases;
    }
    for (const char* phase : {"prefs", "fonts", "context", "assets", "atlas", "scene", "shaders", "first frame"})
        EXPECT_EQ(seen.count(phase), 1u) << phase << " missing from: " << phases;
}

// The shop end to end: a swipe to the second page, a paid draw there, a run thrown with the new
// knife, and the knife still chosen after a relaunch.
TEST_F(GameBinary, AKnifeDrawnInTheShopIsThrownAndKeptAfterARelaunch) {
    fs::create_directories(dir_ / "data" / "data");
    ASSERT_TRUE(engine::Prefs::Open(dir_ / "data" / "data" / "prefs.sqlite"));
    engine::Prefs::SetInt("Coin", 300);
    engine::Prefs::Close();

    const Outcome r = Script(
        "frames 30\nclick BtnUnActiveDailyBonus\nframes 3\nclick BtnShowShopKnife\nframes 5\n"
        "drag 200 -60 -200 -60\nwait 1\nstate\n"
        "click BtnUnLock\nframes 3\nstate\nwait 3\nstate\n"
        "click BtnCloseShop\nframes 5\nclick BtnSandboxClose\nframes 5\nclick BtnPlay\nframes 10\nclick BtnSandboxClose\nframes 5\ntap\nwait 1\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u) << r.out;
    const json& centred = r.states[0]["shop"];
    EXPECT_EQ(centred["page"], 1);
    EXPECT_EQ(centred["drawPrice"], 250);
    EXPECT_EQ(r.states[0]["labels"]["TxtCoin"], "-250");

    const json& drawing = r.states[1];
    EXPECT_TRUE(drawing["shop"]["drawRunning"].get<bool>());
    EXPECT_NE(std::find(drawing["panels"].begin(), drawing["panels"].end(), "BoxChan"), drawing["panels"].end());
    EXPECT_EQ(drawing["game"]["profile"]["Coin"], 50);

    const json& drawn = r.states[2];
    EXPECT_FALSE(drawn["shop"]["drawRunning"].get<bool>());
    const int won = drawn["game"]["profile"]["CurrentWeapon"];
    EXPECT_TRUE(won >= 13 && won <= 22) << won;   // the second page's knives that are not VIP
    EXPECT_EQ(drawn["game"]["profile"]["Weapon"], json::array({1, won}));
    EXPECT_EQ(drawn["labels"]["TxtNumKnifeHave"], "1/60");

    const json& played = r.states[3]["game"];
    EXPECT_EQ(played["knife"], won);
    EXPECT_GE(played["score"].get<int>() + played["runsEnded"].get<int>(), 1) << "the knife was thrown";

    const Outcome again = Script("frames 5\nstate\nquit\n");
    ASSERT_EQ(again.status, 0) << again.err;
    ASSERT_EQ(again.states.size(), 1u);
    EXPECT_EQ(again.states[0]["game"]["knife"], won);
    EXPECT_EQ(again.states[0]["shop"]["selected"], won);
    EXPECT_EQ(again.states[0]["game"]["profile"]["Coin"], 50);
}

// Offscreen pictures of the shop: the first page, the last page and a draw under way.
TEST_F(GameBinary, OffscreenShopScreenshots) {
    fs::create_directories(dir_ / "data" / "data");
    ASSERT_TRUE(engine::Prefs::Open(dir_ / "data" / "data" / "prefs.sqlite"));
    engine::Prefs::SetInt("Coin", 2000);
    engine::Prefs::Close();
    const fs::path first = dir_ / "shop-first.png", last = dir_ / "shop-last.png", draw = dir_ / "shop-draw.png";
    std::string script = "frames 20\nclick BtnUnActiveDailyBonus\nframes 3\nclick BtnShowShopKnife\nframes 10\nscreenshot " + first.string() + "\n";
    for (int i = 0; i < 4; ++i) script += "drag 200 -60 -200 -60\nwait 0.35\n";
    script += "screenshot " + last.string() + "\nclick BtnUnLock\nwait 0.3\nscreenshot " + draw.string() + "\nstate\n";
    const Outcome r = Start({"--offscreen", "--fixed-step", "--seed", "7", "--data-dir", (dir_ / "data").string(),
                             "--script", "-"},
                            script);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const fs::path& shot : {first, last, draw}) {
        const std::string png = ReadFile(shot);
        ASSERT_GT(png.size(), 8u) << shot;
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << shot;
    }
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(r.states[0]["shop"]["page"], 4);
    EXPECT_TRUE(r.states[0]["shop"]["drawRunning"].get<bool>());
    EXPECT_NE(ReadFile(first), ReadFile(last));
}

// Purchases through the desktop SDK sandbox, in real time as its payment sheet answers: a paid
// VIP purchase owns every VIP knife and survives a relaunch; a cancelled pack changes nothing;
// the video beside the draw pays its coins.
TEST_F(GameBinary, ShopPurchasesThroughTheSandboxAreKeptAndACancelChangesNothing) {
    const std::vector<std::string> args = {"--headless", "--seed", "7", "--sdk", "sandbox", "--data-dir",
                                           (dir_ / "data").string(), "--script", "-"};
    const Outcome r = Start(args,
                            "frames 20\nclick BtnUnActiveDailyBonus\nframes 3\nclick BtnShowShopKnife\nframes 3\n"
                            "click BtnPack1\nframes 3\nclick BtnSandboxCancel\nwait 1.2\nstate\n"
                            "click BtnUnLockVip\nframes 3\nclick BtnSandboxPay\nwait 1.2\nstate\n"
                            "click BtnWatchVideo\nframes 3\nclick BtnSandboxWatch\nwait 1.2\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u) << r.out;
    EXPECT_EQ(r.states[2]["game"]["profile"]["Coin"], 50) << "the shop's video pays coins";
    const json& cancelled = r.states[0];
    EXPECT_EQ(cancelled["game"]["profile"]["Weapon"], json::array({1}));
    EXPECT_EQ(cancelled["game"]["profile"]["Pack"], json::array({0}));
    const json& paid = r.states[1];
    EXPECT_EQ(paid["game"]["profile"]["IsVip"], 1);
    EXPECT_EQ(paid["game"]["profile"]["CurrentWeapon"], 11);
    EXPECT_EQ(paid["labels"]["TxtNumKnifeHave"], "10/60");

    const Outcome again = Start(args, "frames 5\nstate\nquit\n");
    ASSERT_EQ(again.status, 0) << again.err;
    ASSERT_EQ(again.states.size(), 1u);
    EXPECT_EQ(again.states[0]["game"]["knife"], 11);
    EXPECT_EQ(again.states[0]["game"]["profile"]["Weapon"].size(), 11u);
}
