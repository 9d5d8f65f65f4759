/*
 * Checks the player profile that Func keeps in engine::Prefs: what an unwritten store yields, what
 * a setter leaves under its key, and what survives of damaged list text. The tests build a Func
 * with MakeFunc and compare its getters with the entries in Prefs, so a value held back on one
 * side shows as a difference. Lists are stored as numbers joined by dashes.
 */
#include "DataFixture.h"
#include "engine/core/Log.h"

namespace gameplay::testing {

TEST_F(DataFixture, FreshProfileReadsItsDefaults) {
    Func& f = MakeFunc();
    // Matches the fourteen integers and three lists checked below; a new key needs its default
    // added here too.
    EXPECT_EQ(Func::ProfileKeys().size(), 17u);
    struct Case { const char* key; int value; };
    const Case ints[] = {{"Coin", f.Coin()}, {"LevelBest", f.StageBest()}, {"ScoreBest", f.ScoreBest()},
                         {"ScoreBestChallenges", f.ScoreBestChallenges()}, {"CurrentWeapon", f.CurrentWeapon()},
                         {"LevelCurrentModeChallenges", f.LevelCurrentModeChallenges()}, {"Sound", f.Sound()},
                         {"Vibration", f.Vibration()}, {"LeftHand", f.LeftHand()}, {"Vip", f.IsVip()},
                         {"DayLast", f.DayLast()}, {"CountDaily", f.CountDaily()},
                         {"RemoveAds1", f.RemoveAds1()}, {"RemoveAds2", f.RemoveAds2()}};
    // Paired with ints by position, so both arrays must change together: index 4 is CurrentWeapon
    // and expects 1, index 8 is LeftHand and expects -1.
    const int expected[] = {0, 0, 0, 0, 1, 1, 1, 1, -1, -1, 0, -1, -1, -1};
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(ints[i].value, expected[i]) << ints[i].key;
    EXPECT_EQ(f.Weapon(), (std::vector<int>{1}));
    EXPECT_EQ(f.Pack(), (std::vector<int>{0}));
    EXPECT_EQ(f.DailyID(), (std::vector<int>{99}));
    EXPECT_TRUE(engine::Prefs::Entries().empty());   // reading writes nothing
}

TEST_F(DataFixture, ProfileWritesGoStraightToTheStore) {
    Func& f = MakeFunc();
    f.SetWeapon({1, 5});
    EXPECT_EQ(engine::Prefs::GetString("WeaponUnlock"), "1-5");
    EXPECT_EQ(f.Weapon(), (std::vector<int>{1, 5}));
    f.SetDailyID({99, 0, 12});
    EXPECT_EQ(engine::Prefs::GetString("Daily"), "99-0-12");
    f.SetSound(-1);
    EXPECT_EQ(engine::Prefs::GetInt("Sound"), -1);
    f.SetStageBest(14);
    EXPECT_EQ(engine::Prefs::GetInt("LevelBest"), 14);
    f.SetIsVip(1);
    EXPECT_EQ(engine::Prefs::GetInt("Vip"), 1);
    engine::Prefs::SetInt("Coin", 33);   // another writer of the store is seen at once
    EXPECT_EQ(f.Coin(), 33);
}

TEST_F(DataFixture, DamagedListTextKeepsItsValidNumbersAndLogsOnce) {
    Func& f = MakeFunc();
    struct Case { const char* text; std::vector<int> expected; };
    // A part counts only if all of it is a number that fits an int: " 3" is dropped for its space,
    // and 99999999999 is dropped rather than clamped. A second dash is an empty part, not a minus
    // sign, so "1--5" gives 1 and 5.
    const Case cases[] = {{"1-x-5", {1, 5}}, {"1--5", {1, 5}}, {"abc", {}}, {" 3-4", {4}}, {"7-", {7}},
                          {"99999999999-2", {2}}, {"", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Prefs::SetString("WeaponUnlock", c.text);
        engine::LogCapture log;
        EXPECT_EQ(f.Weapon(), c.expected);
        EXPECT_EQ(f.Weapon(), c.expected);
        // Both reads share one capture, so a note per read would count 2. The exact count of one
        // is pinned by the Pack case below.
        EXPECT_LE(log.Count("\"WeaponUnlock\""), 1u);
        f.SetWeapon({1});   // a good write clears the once-only note
    }
    engine::Prefs::SetString("Pack", "0-?");
    engine::LogCapture log;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Pack(), (std::vector<int>{0}));
    EXPECT_EQ(log.Count("\"Pack\""), 1u);
}

}  // namespace gameplay::testing
