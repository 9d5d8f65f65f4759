// The game binary against a loopback studio file host and time service: the main menu shows the
// promoted app's banner and video, the clock answers from the service, the video is cached.
#include <atomic>
#include <vector>

#include "app/GameBinary.h"
#include "engine/render/RenderSystem.h"   // WritePng
#include "engine/video/ClipWriter.h"
#include "support/LoopbackServer.h"

using wgtest::GameBinary;
using wgtest::Outcome;
using wgtest::ReadFile;
namespace fs = std::filesystem;
using nlohmann::json;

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
