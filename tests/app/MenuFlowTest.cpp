// The menu as a player meets it, through the real binary: the first launch with its gift and
// daily bonus, a run lost and its end panel, the settings, relaunches that keep every value,
// the daily bonus across days and months, Challenges replays, the back key on each screen on
// both kinds of channel, remove-ads purchases, sharing and every panel drawn.
#include <fstream>

#include "app/GameBinary.h"

using namespace wgtest;

namespace {

/// A script that loses a run quickly: knives thrown two frames apart land on one another. The
/// taps are clear of the continue panel's buttons, which open once the run is lost.
std::string LoseARun() {
    // The 30 frames let the run get going before the first tap. The script ends with the run lost
    // and the continue panel still open, so callers go on with a click on BtnNoThank to reach the
    // end panel.
    std::string s = "frames 30\n";
    for (int i = 0; i < 40; ++i) s += "tap 250 450\nframes 2\n";
    return s + "wait 1\n";
}

// Works on the state line's "panels" and "buttons" arrays. Names must match exactly, and an empty
// or null list gives false, so an EXPECT_FALSE on it also passes when nothing is listed at all.
bool Has(const json& list, const std::string& name) {
    for (const json& v : list)
        if (v == name) return true;
    return false;
}

// Launches within one test share a profile, so a second launch acts as a relaunch. A test that
// needs a first launch again has to remove dir_ / "data" itself.
class MenuFlow : public GameBinary {
protected:
    /// One launch on the profile kept in this test's directory, on `date`.
    Outcome Launch(const std::string& script, const std::string& date = "2026-03-10") {
        // The date is always passed, so the daily bonus does not depend on the day the test
        // happens to run.
        return Script(script, {"--date", date});
    }
    /// As Launch, but frames keep to the real clock, so that the SDK sandbox (which answers from
    /// a thread of its own, on the wall clock) has answered by the time a script goes on.
    Outcome LaunchRealTime(const std::string& script, const std::string& date = "2026-03-10") {
        // The data folder is the one Launch uses, so a purchase made here can be checked by a
        // later Launch. The missing --fixed-step is what ties "wait" to real seconds.
        return Start({"--headless", "--seed", "7", "--date", date, "--data-dir", (dir_ / "data").string(), "--script", "-"},
                     script);
    }
};

// One session prints six states, in order: bonus open, bonus claimed, gift collected, run ended,
// settings toggled, back on the menu. Adding a "state" to the script shifts every index below.
TEST_F(MenuFlow, ANewPlayersFirstSessionAndEveryValueAfterARelaunch) {
    Sandbox();
    const Outcome first = Launch("frames 3\nstate\n"
                                 "click BtnDay0\nframes 2\nstate\n"
                                 "click BtnGetGift\nframes 2\nstate\n"
                                 "wait 3\nclick BtnPlay\n" + LoseARun() +
                                 "click BtnNoThank\nframes 30\nstate\n"
                                 "click BtnHome\nframes 2\n"
                                 "click BtnSetting\nframes 20\nclick BtnSound\nclick BtnVibration\nclick BtnLeftHand\n"
                                 "frames 2\nstate\nclick BtnSetting\nframes 2\nstate\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    // An assertion rather than an expectation, because the indexing below would run past the end
    // if the script had stopped early.
    ASSERT_EQ(first.states.size(), 6u) << first.out;
    const json& opened = first.states[0];
    EXPECT_TRUE(Has(opened["panels"], "PnlDailyBonus"));
    // Compares the whole list in order, so it also shows that the menu's own buttons are not
    // offered while the bonus panel is open.
    EXPECT_EQ(opened["buttons"], json({"BtnUnActiveDailyBonus", "BtnDay0"})) << "only the first day's cell is claimable";
    EXPECT_EQ(opened["labels"]["TxtTimeGiftCountDown"], "Ready");
    EXPECT_EQ(opened["labels"]["TxtBestScore"], "Best: 0");

    const json& claimed = first.states[1];
    EXPECT_FALSE(Has(claimed["panels"], "PnlDailyBonus"));
    EXPECT_EQ(claimed["prefs"]["Coin"], 50);
    EXPECT_EQ(claimed["prefs"]["Daily"], "99-0");

    const json& gift = first.states[2];
    // The claimed day brought 50 coins, so the rest is the gift. With 187 coins stored, paid is
    // 137 and the gift panel must read "+137".
    const int paid = gift["prefs"]["Coin"].get<int>() - 50;
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 199);
    EXPECT_TRUE(Has(gift["panels"], "PnlGift"));
    EXPECT_EQ(gift["labels"]["TxtGiftCoin"], "+" + std::to_string(paid));
    // 300 seconds shown as minutes and seconds. Only two frames have passed since the click, too
    // few for the label to drop to 04:59.
    EXPECT_EQ(gift["labels"]["TxtTimeGiftCountDown"], "05:00");
    EXPECT_EQ(gift["prefs"]["TimeGift"], 300) << "stored the moment the gift is collected";
    EXPECT_FALSE(gift["menu"]["giftReady"]);

    const json& end = first.states[3];
    EXPECT_TRUE(Has(end["panels"], "PnlEndGame")) << end["panels"];
    EXPECT_EQ(end["game"]["runsEnded"], 1);
    EXPECT_TRUE(Has(end["buttons"], "BtnReplay") && Has(end["buttons"], "BtnHome") && Has(end["buttons"], "BtnShowShopKnife"));
    // The score depends on how the knives landed, so it is read here and serves as the expected
    // value for the end panel, the menu's best score and the relaunch.
    const int score = end["game"]["score"];
    EXPECT_EQ(end["labels"]["TxtScoreEndGame"], std::to_string(score));
    EXPECT_EQ(end["labels"]["TxtStageEndGame"], "Stage 1");

    const json& toggled = first.states[4];
    // A switch that is off is stored as -1 and one that is on as 1. Sound and vibration start on
    // and left hand starts off, so a single click on each gives -1, -1 and 1.
    EXPECT_EQ(toggled["prefs"]["Sound"], -1);
    EXPECT_EQ(toggled["prefs"]["Vibration"], -1);
    EXPECT_EQ(toggled["prefs"]["LeftHand"], 1);
    EXPECT_EQ(toggled["labels"]["TxtOnOffSound"], "Off");
    EXPECT_EQ(toggled["labels"]["TxtOnOffLeftHand"], "On");
    const json& home = first.states[5];
    EXPECT_EQ(home["panels"], json({"PnlUIMainMenu"}));
    // The best score was 0 before this run, so the run's own score must now be the best, whatever
    // it was.
    EXPECT_EQ(home["labels"]["TxtBestScore"], "Best: " + std::to_string(score));
    EXPECT_EQ(home["labels"]["TxtBestStage"], "Stage: 1");

    // The same day again: no daily bonus, the gift still counting, every value as it was.
    const Outcome again = Launch("frames 3\nclick BtnSetting\nframes 2\nstate\n");
    ASSERT_EQ(again.status, 0) << again.err;
    ASSERT_EQ(again.states.size(), 1u);
    const json& s = again.states[0];
    EXPECT_FALSE(Has(s["panels"], "PnlDailyBonus"));
    EXPECT_EQ(s["prefs"]["Coin"], home["prefs"]["Coin"]);
    EXPECT_EQ(s["prefs"]["ScoreBest"], score);
    // A new process has built these labels, so they can only show the choices made in the first
    // launch if those were stored.
    EXPECT_EQ(s["labels"]["TxtOnOffSound"], "Off");
    EXPECT_EQ(s["labels"]["TxtOnOffVibration"], "Off");
    EXPECT_EQ(s["labels"]["TxtOnOffLeftHand"], "On");
    // The gift was collected in the launch before, so its countdown must have been carried over
    // instead of starting out ready.
    EXPECT_NE(s["labels"]["TxtTimeGiftCountDown"], "Ready");
    EXPECT_FALSE(s["menu"]["giftReady"]);
}

TEST_F(MenuFlow, QuittingRightAfterCollectingTheGiftKeepsItsCountdown) {
    // No frame is run between the collecting click and quit, so a countdown saved only by a later
    // frame would be lost here. The bonus is closed without being claimed.
    const Outcome collect = Launch("frames 3\nclick BtnUnActiveDailyBonus\nclick BtnGetGift\nquit\n");
    ASSERT_EQ(collect.status, 0) << collect.err;
    const Outcome relaunch = Launch("frames 3\nstate\nclick BtnGetGift\nframes 2\nstate\n");
    ASSERT_EQ(relaunch.status, 0) << relaunch.err;
    ASSERT_EQ(relaunch.states.size(), 2u);
    EXPECT_EQ(relaunch.states[0]["labels"]["TxtTimeGiftCountDown"], "05:00");
    // The click on the counting gift button is accepted by the script but must neither pay nor
    // open the gift panel.
    EXPECT_EQ(relaunch.states[1]["prefs"]["Coin"], relaunch.states[0]["prefs"]["Coin"]) << "no second gift";
    EXPECT_FALSE(Has(relaunch.states[1]["panels"], "PnlGift"));
}

TEST_F(MenuFlow, TheDailyBonusAcrossDaysMonthsAndItsFifthOpening) {
    struct Launchday {
        const char* date;
        bool opens;
        int countDaily;
    };
    // The same day number a month later does not open it; the fifth opening is the last.
    const Launchday days[] = {{"2026-03-10", true, 0}, {"2026-03-10", false, 0}, {"2026-04-10", false, 0},
                              {"2026-04-11", true, 1}, {"2026-04-30", true, 2},  {"2026-05-01", true, 3},
                              {"2026-05-02", true, 4}, {"2026-05-03", false, 4}};
    // Rows build on one another through the shared profile, so their order matters. After
    // 2026-04-30 the bonus opens on 2026-05-01 although 1 is less than 30: the day number has to
    // differ, not grow. No script claims a day, so opening alone is what counts.
    for (const Launchday& d : days) {
        const Outcome r = Launch("frames 2\nstate\n", d.date);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.states.size(), 1u);
        const json& s = r.states[0];
        EXPECT_EQ(Has(s["panels"], "PnlDailyBonus"), d.opens) << d.date;
        // The count is 0 after the first opening, so the fifth leaves it at 4, and launches that
        // do not open the bonus leave it unchanged.
        EXPECT_EQ(s["prefs"]["CountDaily"], d.countDaily) << d.date;
    }
}

TEST_F(MenuFlow, ChallengesReplayStaysInChallengesWithoutAnInterstitial) {
    Sandbox();
    const Outcome r = Launch("frames 3\nclick BtnUnActiveDailyBonus\nclick BtnChallenges\nframes 2\nstate\n" + LoseARun() +
                             "click BtnNoThank\nframes 30\nstate\nclick BtnReplay\nframes 5\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(r.states[0]["game"]["mode"], "Challenges");
    EXPECT_EQ(r.states[0]["menu"]["interstitialsAsked"], 1) << "entering a run from the menu asks for one";
    // The end panel says "Level" in Challenges, where the ordinary mode says "Stage".
    EXPECT_EQ(r.states[1]["labels"]["TxtStageEndGame"], "Level 1");
    EXPECT_EQ(r.states[2]["game"]["mode"], "Challenges");
    // Five frames into the replay the count is still 1: the lost run stays counted and the new one
    // has not ended.
    EXPECT_EQ(r.states[2]["game"]["runsEnded"], 1);
    EXPECT_TRUE(Has(r.states[2]["panels"], "PnlUIGamePlay"));
    EXPECT_EQ(r.states[2]["menu"]["interstitialsAsked"], 1) << "replay asks for none";
}

TEST_F(MenuFlow, TheBackKeyOnEachScreenOnBothKindsOfChannel) {
    struct Screen {
        const char* name;
        const char* reach;   // script from a launch with the daily bonus open
    };
    const Screen screens[] = {
        {"daily bonus", ""},
        {"menu", "click BtnUnActiveDailyBonus\n"},
        {"settings", "click BtnUnActiveDailyBonus\nclick BtnSetting\n"},
        {"gift", "click BtnUnActiveDailyBonus\nclick BtnGetGift\n"},
        {"run", "click BtnUnActiveDailyBonus\nclick BtnPlay\n"},
    };
    for (const char* channel : {"xiaomi", "huawei"}) {
        for (const Screen& screen : screens) {
            // Every one of the ten launches needs a fresh profile. On a used one the bonus would
            // not open again on the same date, and the click on BtnUnActiveDailyBonus would fail
            // the script.
            fs::remove_all(dir_ / "data");
            Sandbox(channel);
            const Outcome r = Launch(std::string("frames 3\n") + screen.reach + "frames 2\nkey back\nframes 3\nstate\n");
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(r.states.size(), 1u);
            const bool bare = std::string(screen.name) == "menu";
            // On xiaomi the back key asks to exit from every listed screen, on huawei only from
            // the bare menu. So "run" expects 1 dialog on xiaomi and 0 on huawei, while "menu"
            // expects 1 on both.
            const bool expected = std::string(channel) == "xiaomi" || bare;
            EXPECT_EQ(r.states[0]["menu"]["exitDialogs"], expected ? 1 : 0) << channel << " " << screen.name;
            EXPECT_EQ(Has(r.states[0]["panels"], "PnlSdkSandboxExit"), expected) << channel << " " << screen.name;
        }
    }
    // Confirming the dialog quits.
    fs::remove_all(dir_ / "data");
    Sandbox("xiaomi");
    // Runs in real time because the sandbox has to answer the confirmation. The closing "state" is
    // there to stay unprinted: a state line would mean that the game outlived the wait.
    const Outcome quit = LaunchRealTime("frames 3\nkey back\nframes 3\nclick BtnSandboxExitConfirm\nwait 1\nstate\n");
    ASSERT_EQ(quit.status, 0) << quit.err;
    EXPECT_TRUE(quit.states.empty()) << "the game quit before the script's end";
    EXPECT_NE(quit.err.find("HandleExitConfirm"), std::string::npos) << quit.err;
}

TEST_F(MenuFlow, ABoughtRemoveAdsButtonStaysHiddenAfterARelaunch) {
    // The second argument settles how the payment ends, so the script clicks no payment sheet and
    // only waits for the answer.
    Sandbox("huawei", "succeed");
    const Outcome buy = LaunchRealTime("wait 0.3\nclick BtnUnActiveDailyBonus\nclick BtnRemoveAds1\nwait 0.5\nstate\n");
    ASSERT_EQ(buy.status, 0) << buy.err;
    ASSERT_EQ(buy.states.size(), 1u);
    EXPECT_EQ(buy.states[0]["prefs"]["RemoveAds1"], 1) << buy.err;
    EXPECT_FALSE(Has(buy.states[0]["buttons"], "BtnRemoveAds1"));
    // The two remove-ads products are separate: buying the first must leave the second on sale.
    EXPECT_TRUE(Has(buy.states[0]["buttons"], "BtnRemoveAds2"));
    const Outcome relaunch = Launch("frames 3\nstate\n");
    ASSERT_EQ(relaunch.states.size(), 1u);
    EXPECT_FALSE(Has(relaunch.states[0]["buttons"], "BtnRemoveAds1"));

    // A refused payment changes nothing.
    fs::remove_all(dir_ / "data");
    Sandbox("huawei", "fail");
    const Outcome refused = LaunchRealTime("wait 0.3\nclick BtnUnActiveDailyBonus\nclick BtnRemoveAds2\nwait 0.5\nstate\n");
    ASSERT_EQ(refused.states.size(), 1u);
    // Checks that the key is absent, not merely zero: a refused payment must not write it at all.
    EXPECT_FALSE(refused.states[0]["prefs"].contains("RemoveAds2"));
    EXPECT_TRUE(Has(refused.states[0]["buttons"], "BtnRemoveAds2"));
}

TEST_F(MenuFlow, TheVideoButtonPaysFiftyCoinsOnlyForAWatchedVideo) {
    Sandbox();
    const Outcome r = LaunchRealTime("wait 0.3\nclick BtnUnActiveDailyBonus\nclick BtnCong50Coin\nwait 0.3\n"
                                     "click BtnSandboxClose\nwait 0.3\nstate\n"
                                     "click BtnCong50Coin\nwait 0.3\nclick BtnSandboxWatch\nwait 0.3\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    // No coins may show up as a missing key or as 0, and both pass. The contains test comes first
    // because reading a missing key of a const json object is undefined.
    EXPECT_FALSE(r.states[0]["prefs"].contains("Coin") && r.states[0]["prefs"]["Coin"] != 0) << "closed early: nothing";
    // Exactly 50 after two videos also confirms that the one closed early paid nothing, then or
    // later.
    EXPECT_EQ(r.states[1]["prefs"]["Coin"], 50);
    EXPECT_NE(r.err.find("Reward 50"), std::string::npos);
}

TEST_F(MenuFlow, EveryPanelIsDrawnAndShareKeepsOnePicture) {
    Sandbox();
    const fs::path shots = dir_ / "shots";
    fs::create_directories(shots);
    const auto shot = [&](const char* name) { return "screenshot " + (shots / name).string() + "\n"; };
    // Each panel is shot once it has popped in (a fifth of a second).
    const std::string script = "frames 15\n" + shot("daily.png") + "state\nclick BtnDay0\nframes 15\n" + shot("menu.png") +
                               "state\nclick BtnSetting\nframes 15\n" + shot("settings.png") + "state\n" +
                               "click BtnShareGame\nframes 2\nclick BtnShareGame\nframes 2\nclick BtnSetting\nframes 2\n" +
                               "click BtnShowPnlVip\nframes 25\n" + shot("vip.png") + "state\nclick BtnUnShowPnlVip\n" +
                               "frames 25\nclick BtnGetGift\nframes 20\n" + shot("gift.png") + "state\nquit\n";
    // Offscreen instead of headless, since the screenshots need drawn frames. With the fixed step,
    // 15 frames are a quarter of a second, just past the time a panel takes to pop in.
    const Outcome r = Start({"--offscreen", "--fixed-step", "--seed", "3", "--date", "2026-03-10", "--data-dir",
                             (dir_ / "data").string(), "--script", "-"},
                            script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 5u);
    // Kept in the order of the script's screenshots, each of which is followed by a "state": entry
    // i is checked against file i and state i together.
    const std::pair<const char*, const char*> panels[] = {{"daily.png", "TxtDailyTitle"}, {"menu.png", "TxtTitle"},
                                                          {"settings.png", "TxtSettings"}, {"vip.png", "TxtVipTitle"},
                                                          {"gift.png", "TxtGiftCoin"}};
    for (std::size_t i = 0; i < std::size(panels); ++i) {
        const auto [file, label] = panels[i];
        const std::string png = ReadFile(shots / file);
        ASSERT_GT(png.size(), 8u) << file;
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << file;
        // A drawn panel compresses far worse than a blank frame of one colour.
        EXPECT_GT(png.size(), 20000u) << file;
        // The size shows that something was drawn, and the label shows that the intended panel was
        // up at that moment.
        EXPECT_TRUE(r.states[i]["labels"].contains(label)) << file << " " << label;
    }
    // The script shares twice, and both shares go to this one file name.
    const fs::path shared = dir_ / "data" / "cache" / "shared img.png";
    const std::string picture = ReadFile(shared);
    ASSERT_GT(picture.size(), 20000u) << r.err;
    EXPECT_EQ(picture.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    int files = 0;
    // Adds 1 for each regular file directly in the cache folder; subfolders are neither counted
    // nor entered. A second picture under another name would make it 2.
    for (const auto& entry : fs::directory_iterator(dir_ / "data" / "cache")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "one picture, no temporary files left";
}

}  // namespace
