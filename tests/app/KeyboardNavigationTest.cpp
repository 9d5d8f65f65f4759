// The menus with the keyboard alone, through the real binary: Tab, Shift+Tab and the arrows move
// the focus, Enter presses the focused button; into the settings and back, into the shop and
// back, and into a run, where Enter throws again once no button has focus.
#include "app/GameBinary.h"

using namespace wgtest;

namespace {

std::string Keys(const std::string& key, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += "key " + key + "\n";
    return s;
}

bool Has(const json& list, const std::string& name) {
    for (const json& v : list)
        if (v == name) return true;
    return false;
}

class KeyboardNavigation : public GameBinary {};

TEST_F(KeyboardNavigation, EveryScreenAndBackWithKeysOnly) {
    Sandbox();   // interstitials without a screen of their own
    // A first launch opens on the daily bonus: its claimable day is the second stop of Tab.
    const Outcome r = Script("frames 3\n" + Keys("tab", 2) + "state\nkey enter\nframes 2\nstate\n" +
                             // The settings: the gear is the tenth stop in reading order; it also closes them.
                             Keys("tab", 10) + "state\nkey enter\nframes 20\nstate\n" +
                             "key tab\nstate\nkey enter\nframes 20\nstate\n" +
                             // The shop: Shift+Tab wraps to the last button of the bottom row, Left walks it.
                             "key shift+tab\n" + Keys("left", 6) + "state\nkey enter\nframes 30\nstate\n" +
                             "key tab\nstate\nkey enter\nframes 30\nstate\n" +
                             // A run: Play, then Enter throws (no button has focus any more).
                             Keys("tab", 7) + "state\nkey enter\nframes 60\nstate\nkey enter\nframes 30\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 13u) << r.out;
    const auto& s = r.states;
    EXPECT_TRUE(Has(s[0]["panels"], "PnlDailyBonus"));
    EXPECT_EQ(s[0]["focus"], "BtnDay0");
    EXPECT_FALSE(Has(s[1]["panels"], "PnlDailyBonus")) << "Enter claimed the day";
    EXPECT_EQ(s[1]["prefs"]["Coin"], 50);
    EXPECT_TRUE(s[1]["focus"].is_null()) << "the focused button left with its panel";

    EXPECT_EQ(s[2]["focus"], "BtnSetting");
    EXPECT_TRUE(Has(s[3]["panels"], "PnlSetting"));
    EXPECT_EQ(s[4]["focus"], "BtnSetting") << "the open settings' first stop closes them";
    EXPECT_FALSE(Has(s[5]["panels"], "PnlSetting"));

    EXPECT_EQ(s[6]["focus"], "BtnShowShopKnife");
    EXPECT_TRUE(Has(s[7]["panels"], "PnlShopKnife"));
    EXPECT_EQ(s[8]["focus"], "BtnCloseShop");
    EXPECT_FALSE(Has(s[9]["panels"], "PnlShopKnife"));

    EXPECT_EQ(s[10]["focus"], "BtnPlay");
    EXPECT_FALSE(Has(s[11]["panels"], "PnlUIMainMenu")) << "Enter on Play started a run";
    EXPECT_TRUE(s[11]["focus"].is_null());
    EXPECT_EQ(s[11]["game"]["wheelKnives"], 0);
    EXPECT_EQ(s[12]["game"]["wheelKnives"], 1) << "Enter threw a knife in the run";
}

}  // namespace
