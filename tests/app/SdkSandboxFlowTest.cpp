// The SDK flows of the game binary against the desktop sandbox, scripted as a player would play
// them: sandbox answers come from an sdk-sandbox.json in the run's data directory.
#include <gtest/gtest.h>

#include <fstream>

#include "app/GameBinary.h"
#include "engine/storage/Prefs.h"

namespace {

using wgtest::Outcome;
using nlohmann::json;
namespace fs = std::filesystem;

// The first launch opens the daily bonus over the menu; a player puts it away before playing.
constexpr const char* kPutAwayDailyBonus = "frames 1\nclick BtnUnActiveDailyBonus\n";

// Taps that lose the first run of seed 7 (the first knife to strike a stuck one), after which
// the continue offer is open.
std::string LoseFirstRun() {
    std::string s = std::string(kPutAwayDailyBonus) + "click BtnPlay\nwait 1\n";
    for (int i = 0; i < 15; ++i) s += "tap\nwait 0.3\n";
    return s + "state\n";
}

class SdkSandboxFlow : public wgtest::GameBinary {
protected:
    // Writes the sandbox file of the run: the game's own, answering at once (interstitials, which
    // the menu shows on Play, close at once), then `edit`.
    void Sandbox(const std::function<void(json&)>& edit) {
        std::ifstream in(std::string(WG_ASSETS_DIR) + "/sdk-sandbox.json");
        json config = json::parse(in);
        config["delaySeconds"] = 0;
        config["answers"]["interstitial"] = {{"load", "succeed"}, {"show", "cancel"}};
        edit(config);
        fs::create_directories(dir_ / "data" / "data");
        std::ofstream(dir_ / "data" / "data" / "sdk-sandbox.json") << config.dump();
    }
    static bool Logged(const Outcome& r, const std::string& line) {
        return r.out.find(line) != std::string::npos || r.err.find(line) != std::string::npos;
    }
    static bool HasPanel(const json& state, const char* panel) {
        for (const auto& p : state["panels"])
            if (p == panel) return true;
        return false;
    }
    // Runs the losing taps, checks the offer is open, then runs `then`.
    Outcome LoseThen(const std::string& then, std::vector<std::string> extra = {}) {
        Outcome r = Script(LoseFirstRun() + then, std::move(extra));
        EXPECT_EQ(r.status, 0) << r.err;
        if (r.states.empty()) ADD_FAILURE() << "no state line";
        else EXPECT_TRUE(HasPanel(r.states[0], "PnlContinue")) << "the taps no longer lose the run: " << r.states[0]["game"];
        return r;
    }
};

TEST_F(SdkSandboxFlow, RewardedVideoPaysFailsOrIsNotReady) {
    struct Case {
        const char* name;
        const char* load;
        const char* show;
        bool continued;
        const char* line;
    } cases[] = {
        {"pays", "succeed", "succeed", true, "HandleRewardVideoRewarded event received for 1 coin"},
        {"fails", "succeed", "fail", false,
         "HandleRewardVideoFailed event received with message: sandbox: rewarded video failed to show"},
        {"not ready", "cancel", "succeed", false, "Reward video ad is not ready yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_ / "data");   // each case a first launch
        Sandbox([&](json& j) { j["answers"]["rewardVideo"] = {{"load", c.load}, {"show", c.show}}; });
        const Outcome r = LoseThen("click BtnContinue\nwait 0.5\nstate\n");
        ASSERT_EQ(r.states.size(), 2u);
        const json& after = r.states[1];
        EXPECT_EQ(HasPanel(after, "PnlContinue"), !c.continued);
        EXPECT_EQ(after["game"]["knifeInHand"], c.continued);
        EXPECT_TRUE(Logged(r, c.line)) << c.line;
        EXPECT_TRUE(Logged(r, "=====Rewarded Show success!====="));
        const bool notReadyToast = !after["toasts"].empty() && after["toasts"].back() == "Reward video ad is not ready yet";
        EXPECT_EQ(notReadyToast, std::string(c.load) == "cancel");
    }
}

TEST_F(SdkSandboxFlow, AVideoOnScreenPausesTheGameSoTheOfferCannotRunOut) {
    Sandbox([](json& j) { j["answers"]["rewardVideo"] = {{"load", "succeed"}, {"show", "ask"}}; });
    const Outcome r = LoseThen("click BtnContinue\nwait 20\nstate\nclick BtnSandboxWatch\nwait 0.5\nstate\n");
    ASSERT_EQ(r.states.size(), 3u) << r.err;
    const json& covered = r.states[1];
    EXPECT_TRUE(HasPanel(covered, "PnlSdkSandboxAd"));
    EXPECT_TRUE(HasPanel(covered, "PnlContinue"));   // 20 s behind the video, and still open
    EXPECT_TRUE(covered["prefs"].contains("__last_time__"));
    const json& watched = r.states[2];
    EXPECT_FALSE(HasPanel(watched, "PnlContinue"));
    EXPECT_EQ(watched["game"]["knifeInHand"], true);
}

TEST_F(SdkSandboxFlow, DemoAdModeFromTheAppInformationSimulatesTheVideo) {
    Sandbox([](json& j) {
        j["appInfo"]["demoAd"] = "y";
        j["answers"]["rewardVideo"] = {{"load", "fail"}, {"show", "fail"}};
    });
    const Outcome r = LoseThen("click BtnContinue\nwait 1\nstate\n");
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_FALSE(HasPanel(r.states[1], "PnlContinue"));
    EXPECT_FALSE(Logged(r, "sandbox: show rewarded video"));
    EXPECT_TRUE(Logged(r, "HandleRewardVideoClosed event received"));
}

TEST_F(SdkSandboxFlow, BannerAtRunStartAndInterstitialAtTheEndPanel) {
    Sandbox([](json& j) { j["answers"]["interstitial"] = {{"load", "succeed"}, {"show", "succeed"}}; });
    const Outcome r = LoseThen("wait 2.5\nclick BtnNoThank\nwait 1\nstate\n");
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_TRUE(HasPanel(r.states[1], "PnlEndGame"));
    for (const char* line : {"sandbox: show banner", "=====Intersitial Show success!=====", "sandbox: show interstitial",
                             "HandleInterstitialClosed event received"})
        EXPECT_TRUE(Logged(r, line)) << line;
}

TEST_F(SdkSandboxFlow, RemovedAdsMakeNoAdUnitsAfterARestart) {
    Sandbox([](json&) {});
    fs::create_directories(dir_ / "data" / "data");
    ASSERT_TRUE(engine::Prefs::Open(dir_ / "data" / "data" / "prefs.sqlite"));
    engine::Prefs::SetInt("No_Ads", 1);
    engine::Prefs::Close();
    const Outcome r = Script(std::string(kPutAwayDailyBonus) + "click BtnPlay\nwait 1\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"sandbox: load banner", "sandbox: load interstitial", "sandbox: load full-screen ad",
                             "sandbox: load rewarded video", "sandbox: show banner"})
        EXPECT_FALSE(Logged(r, line)) << line;
    EXPECT_TRUE(Logged(r, "=====Banner Show success!====="));
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(r.states[0]["sdk"], json({{"initialized", true}, {"payPending", false}, {"adsRemoved", true}}));
}

TEST_F(SdkSandboxFlow, BackOnceTwiceAndAfterThreeSeconds) {
    Sandbox([](json& j) { j["answers"]["exit"] = "cancel"; });
    const Outcome r = Script("frames 5\nkey back\nstate\nwait 2.5\nkey back\nwait 0.5\nstate\n"
                             "wait 3.5\nkey back\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(r.states[0]["toasts"], json::array({"再按一次退出"}));
    EXPECT_EQ(r.states[1]["toasts"].size(), 1u);   // the second press opened the exit dialog instead
    EXPECT_TRUE(Logged(r, "HandleExitCancel"));
    EXPECT_EQ(r.states[2]["toasts"], json::array({"再按一次退出", "再按一次退出"}));
}

TEST_F(SdkSandboxFlow, ExitDialogConfirmedQuitsAndDismissedStays) {
    Sandbox([](json& j) { j["answers"]["exit"] = "ask"; });
    const Outcome stay = Script("frames 5\nkey back\nkey back\nframes 2\nstate\nclick BtnSandboxExitCancel\nwait 0.5\nstate\n");
    ASSERT_EQ(stay.status, 0) << stay.err;
    ASSERT_EQ(stay.states.size(), 2u);
    EXPECT_TRUE(HasPanel(stay.states[0], "PnlSdkSandboxExit"));
    EXPECT_FALSE(HasPanel(stay.states[1], "PnlSdkSandboxExit"));
    EXPECT_TRUE(Logged(stay, "HandleExitCancel"));

    const Outcome leave = Script("frames 5\nkey back\nkey back\nframes 2\nclick BtnSandboxExitConfirm\nwait 1\nstate\n");
    EXPECT_EQ(leave.status, 0) << leave.err;
    EXPECT_TRUE(Logged(leave, "HandleExitConfirm"));
    EXPECT_TRUE(leave.states.empty()) << "the game quit before the script's state";
}

TEST_F(SdkSandboxFlow, WithoutAnSdkEveryServiceAnswersItsDefaults) {
    const Outcome r = LoseThen("click BtnContinue\nwait 0.5\nkey back\nkey back\nwait 0.5\nstate\n", {"--sdk", "none"});
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_TRUE(HasPanel(r.states[1], "PnlContinue"));
    EXPECT_TRUE(Logged(r, "SDK: none"));
    EXPECT_FALSE(Logged(r, "[error]")) << r.out << r.err;
}

// The attract mode meets the shipped sandbox's ad screens (the interstitial that covers the run
// at its start, the videos it asks for) and answers them, so it plays on instead of standing
// still under the first one.
TEST_F(SdkSandboxFlow, AutoplayAnswersTheAdScreensThatCoverTheRun) {
    const Outcome r = Start({"--headless", "--fixed-step", "--autoplay", "--seed", "11", "--data-dir",
                             (dir_ / "data").string(), "--script", "-"},
                            "frames 1500\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_TRUE(Logged(r, "sandbox: show interstitial"));
    EXPECT_GT(r.states[0]["game"]["score"].get<int>() + r.states[0]["game"]["runsEnded"].get<int>(), 5)
        << r.states[0]["game"];
}

}  // namespace
