// The game binary run as a player's machine or a CI job runs it: options, exit statuses, and
// scripted headless runs read back through the state line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/RenderSystem.h"   // WritePng
#include "engine/video/ClipWriter.h"
#include "support/LoopbackServer.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
    std::vector<json> states;   // stdout lines that are state lines
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GameBinary : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("wg-game-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the binary with `args` (no shell) and `input` on its standard input.
    Outcome Start(std::vector<std::string> args, const std::string& input = "") {
        const fs::path in = dir_ / "stdin", out = dir_ / "stdout", err = dir_ / "stderr";
        std::ofstream(in) << input;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        args.insert(args.begin(), WG_GAME_BINARY);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome r;
        if (posix_spawn(&pid, WG_GAME_BINARY, &actions, nullptr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start " << WG_GAME_BINARY;
            return r;
        }
        posix_spawn_file_actions_destroy(&actions);
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.front() == '{') r.states.push_back(json::parse(line));
        return r;
    }

    // A headless, fixed-step run of `script` (given on standard input) with its own data.
    Outcome Script(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--fixed-step", "--seed", "7", "--data-dir",
                                         (dir_ / "data").string(), "--script", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Start(args, script);
    }

    fs::path dir_;
};

}  // namespace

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

TEST_F(GameBinary, MainMenuShowsThePromotedAppAndTheClockAnswersFromTheTimeService) {
    // The studio's file host and the time service, on the loopback address.
    const fs::path files = dir_ / "host";
    fs::create_directories(files);
    std::vector<std::uint8_t> rgba(40 * 20 * 4, 180);
    ASSERT_TRUE(engine::WritePng((files / "banner.png").string(), 40, 20, rgba.data()));
    ASSERT_TRUE(engine::WriteGeneratedClip((files / "clip.mp4").string(), 64, 36, 10, 10));
    wgtest::LoopbackServer host;
    std::atomic<int> videoHits{0};
    host.server().Get("/time", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"code":0,"data":{"dateTime":"2031-03-04T05:06:07"}})", "application/json");
    });
    std::string list;
    host.server().Get("/appdata.txt", [&list](const httplib::Request&, httplib::Response& res) {
        res.set_content(list, "text/plain");
    });
    host.server().Get("/banner.png", [&files](const httplib::Request&, httplib::Response& res) {
        res.set_content(ReadFile(files / "banner.png"), "image/png");
    });
    host.server().Get("/clip.mp4", [&files, &videoHits](const httplib::Request&, httplib::Response& res) {
        ++videoHits;
        res.set_content(ReadFile(files / "clip.mp4"), "video/mp4");
    });
    host.Start();
    list = R"({"apps":[{"packageName":"com.tessaro.whirlgrove","active":true,"promotionPackageName":["com.tessaro.other"]},
                       {"packageName":"com.tessaro.other","bannerURL":")" + host.Url("/banner.png") +
           R"(","videoURL":")" + host.Url("/clip.mp4") + R"(","androidLink":"https://store.example/other"}]})";
    // The settings copy in the data folder wins over the shipped one.
    fs::create_directories(dir_ / "data" / "data");
    std::ofstream(dir_ / "data" / "data" / "services.json")
        << R"({"timeInfo":{"url":")" << host.Url("/time") << R"(","online":true},"crossPromotion":{"appListUrl":")"
        << host.Url("/appdata.txt") << R"("}})";

    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        // Paced in real time (no --fixed-step): the downloads and the decoder run on wall time.
        const Outcome r = Start({"--headless", "--seed", "7", "--data-dir", (dir_ / "data").string(), "--script", "-"},
                                "wait 1.5\nstate\n");
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.states.size(), 1u);
        const json& s = r.states[0];
        EXPECT_EQ(s["promotion"]["app"], "com.tessaro.other") << r.err;
        EXPECT_EQ(s["promotion"]["banner"], true);
        EXPECT_EQ(s["promotion"]["bannerSize"], json::array({40, 20}));
        EXPECT_EQ(s["promotion"]["videoPanel"], true);
        EXPECT_GT(s["promotion"]["videoFrames"].get<int>(), 0);
        EXPECT_EQ(s["timeInfo"]["fetched"], true);
        EXPECT_EQ(s["timeInfo"]["now"].get<std::string>().substr(0, 13), "2031-03-04T05");
        EXPECT_EQ(s["prefs"]["ShowCount"], launch);
        EXPECT_TRUE(fs::is_regular_file(dir_ / "data" / "data" / "PromotionVideos" / "clip.mp4"));
    }
    EXPECT_EQ(videoHits.load(), 1);   // the second launch plays the cached video
}
