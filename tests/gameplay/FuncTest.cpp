/*
 * Tests how Func reads its tables, converts their text fields and reports records that break the
 * limits. The fixture tests write any replacement table first and call MakeFunc afterwards, since
 * the new Func reads the fixture's directory. Check then gathers the problems, and Joined turns
 * them into one text in which a test looks for a fragment. The conversion tests call static
 * functions and need neither tables nor a scene.
 */
#include <set>

#include "DataFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace gameplay::testing {

namespace {
// Puts each problem on its own line; no problems give an empty string. The result serves both as
// the text searched and as the failure message.
std::string Joined(const std::vector<DataProblem>& problems) {
    std::string all;
    for (const auto& p : problems) all += p.Text() + "\n";
    return all;
}
}  // namespace

TEST_F(DataFixture, ShippedTablesMeetEveryLimit) {
    Func& func = MakeFunc();
    // Creating the component must also register it as the global instance, because other code
    // reaches Func that way.
    EXPECT_EQ(Func::instance, &func);
    const auto problems = Check(func);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    // Streaming the id names the weapon that failed, and EXPECT lets the loop go on to list every
    // gap instead of stopping at the first.
    for (int id = 1; id <= 60; ++id) EXPECT_FALSE(func.NodeWeaponShop(id).IsNull()) << id;
    for (int pack = 1; pack <= 4; ++pack) EXPECT_FALSE(func.AllKnifePackShop(pack).empty()) << pack;
    EXPECT_GE(sceneData_.normalPatterns.size(), 8u);
}

TEST_F(DataFixture, LookupsFollowTheTables) {
    WriteTable("Pack", R"([{"ID":1,"Knife":"2-3"},{"ID":2,"Knife":"4"},{"ID":1,"Knife":"7-8-9"}])");
    // Two rows share the count 2, once as a number and once as a string. Both must be kept as
    // candidates for the random draw below, unlike the repeated pack, where one record replaces
    // the other.
    WriteTable("KnifeAngle", R"([{"NumKnife":2,"AngleKnife":"0-180"},{"NumKnife":"2","AngleKnife":"90-270"},
                                 {"NumKnife":3,"AngleKnife":"0-120-240"}])");
    WriteTable("PosiKnife", R"([{"Angle":0,"Posi":"1.5:0:-2"},{"Angle":"90","Posi":"0.25:1:3"},{"Angle":0,"Posi":"9:9:9"}])");
    Func& func = MakeFunc();
    EXPECT_EQ(func.AllKnifePackShop(1), (std::vector<int>{7, 8, 9}));   // the later record wins
    EXPECT_EQ(func.AllKnifePackShop(2), (std::vector<int>{4}));
    EXPECT_TRUE(func.AllKnifePackShop(3).empty());
    EXPECT_EQ(func.GetPosiKnife(0), engine::Vec3(1.5f, 0, -2));          // the first record wins
    EXPECT_EQ(func.GetPosiKnife(90), engine::Vec3(0.25f, 1, 3));         // string integers accepted
    EXPECT_EQ(func.GetPosiKnife(45), engine::Vec3(0, 0, 0));             // missing angle: the centre
    engine::Random random(3);
    int first = 0;
    for (int i = 0; i < 2000; ++i) {
        const auto layout = func.AllAngleKnife(2, random);
        // ASSERT rather than EXPECT: an empty layout ends the test here, before layout[0] would
        // read past its end.
        ASSERT_TRUE(layout == (std::vector<int>{0, 180}) || layout == (std::vector<int>{90, 270}));
        first += layout[0] == 0;
    }
    // For 2000 fair draws the standard deviation is about 22, so a tolerance of 120 is more than
    // five of them. The fixed seed also makes the count the same on each run.
    EXPECT_NEAR(first, 1000, 120);   // both layouts for two knives are drawn equally
}

TEST(Func, TextReadsFollowTheEncodings) {
    EXPECT_TRUE(Func::ConvertStringToInt("").empty());
    EXPECT_EQ(Func::ConvertStringToInt("90"), (std::vector<int>{90}));
    EXPECT_EQ(Func::ConvertStringToInt("30-150-270"), (std::vector<int>{30, 150, 270}));
    EXPECT_EQ(Func::StringToVector("0.5:-1.25:3"), engine::Vec3(0.5f, -1.25f, 3));
    // A part that is not a number and a part that is absent both read as 0, while the parts before
    // them keep their values.
    EXPECT_EQ(Func::StringToVector("2:x"), engine::Vec3(2, 0, 0));
    // Fractions are cut toward zero, whether stored as number or string: 7.9 gives 7 and "-3.7"
    // gives -3, not -4. Plain text, booleans and absent fields give 0, and 1e30 is held at the
    // largest 32-bit int instead of overflowing.
    const auto record = engine::JsonValue::Parse(R"({"a":7.9,"b":"-3.7","c":"x","d":true,"e":1e30})").value();
    EXPECT_EQ(Func::ReadInt(record, "a"), 7);
    EXPECT_EQ(Func::ReadInt(record, "b"), -3);
    EXPECT_EQ(Func::ReadInt(record, "c"), 0);
    EXPECT_EQ(Func::ReadInt(record, "d"), 0);
    EXPECT_EQ(Func::ReadInt(record, "e"), 2147483647);
    EXPECT_EQ(Func::ReadInt(record, "missing"), 0);
}

TEST_F(DataFixture, BadTablesAreReportedByTableRowAndField) {
    // `table` is the file name without its extension, a null `text` deletes that file, and
    // `expected` is a fragment of the report, not the whole of it.
    struct Case { const char* table; const char* text; const char* expected; };
    // Each case damages one table and leaves the others as shipped. Row numbers in the messages
    // count from 1. The upper end of a range is exclusive, which is why "0-999999999" is reported
    // as reaching 999999998.
    const Case cases[] = {
        {"DataCircle", nullptr, "table \"DataCircle\": missing"},
        {"BossCircle", "[{\"Boss\":1,", "table \"BossCircle\": not JSON"},
        {"Pack", "{\"ID\":1}", "table \"Pack\": the top-level value is not an array"},
        {"DataCircle",
         R"([{"Turn":1,"Type":1,"Heath":"5-6","NumKnife":"0-1"},{"Turn":2,"Type":1,"Heath":"7","NumKnife":"1-2"}])",
         "table \"DataCircle\", row 2, field \"Heath\""},
        {"DataCircle", R"([{"Turn":1,"Type":99,"Heath":"5-6","NumKnife":"0-1"}])",
         "table \"DataCircle\", row 1, field \"Type\""},
        {"DataCircle", R"([{"Turn":1,"Type":1,"Heath":"5-6","NumKnife":"0-1"}])",
         "table \"DataCircle\", field \"Turn\": no data row for \"Turn\" 4"},
        {"DataCircle", R"([{"Turn":1,"Type":1,"Heath":"5-40","NumKnife":"0-1"}])",
         "exceeds the 12 cells of the knife bar"},
        {"KnifeAngle", R"([{"NumKnife":2,"AngleKnife":"0-180"},{"NumKnife":3,"AngleKnife":"0-1x0-240"}])",
         "table \"KnifeAngle\", row 2, field \"AngleKnife\""},
        {"KnifeAngle", R"([{"NumKnife":2,"AngleKnife":"0-180"}])", "no layout for 3 knives"},
        {"BossCircle", R"([{"Boss":1,"Type":1,"Heath":8,"AngleKnife":"0-90","AngleApple":"90"}])",
         "table \"BossCircle\", row 1, field \"AngleApple\": angle 90 is taken twice"},
        {"WeaponShop", R"([{"ID":1,"NameSprite":"Knife1","Vip":"1"}])", "no knife is marked as VIP"},
        {"Pack", R"([{"ID":1,"Knife":""},{"ID":2,"Knife":"3"},{"ID":3,"Knife":"4"},{"ID":4,"Knife":"61"}])",
         "table \"Pack\", row 1, field \"Knife\""},
        {"Pack", R"([{"ID":1,"Knife":"2"},{"ID":2,"Knife":"3"},{"ID":3,"Knife":"4"},{"ID":4,"Knife":"61"}])",
         "table \"Pack\", row 4, field \"Knife\": weapon 61 is not in the shop"},
        // A range is checked before it is expanded: this one used to grow memory until it ran out.
        {"DataCircle", R"([{"Turn":1,"Type":1,"Heath":"5-6","NumKnife":"0-999999999"}])",
         "table \"DataCircle\", row 1, field \"NumKnife\": range \"0-999999999\" reaches 999999998"},
        {"DataCircle", R"([{"Turn":1,"Type":1e300,"Heath":"5-6","NumKnife":"0-1"}])",
         "table \"DataCircle\", row 1, field \"Type\""},
        {"BossCircle", R"([{"Boss":1,"Type":1,"Heath":-1e300}])", "table \"BossCircle\", row 1, field \"Heath\""},
        {"PosiKnife", R"([{"Angle":0,"Posi":"a:b:c"}])", "table \"PosiKnife\", row 1, field \"Posi\""},
        {"PosiKnife", R"([{"Angle":0,"Posi":"nan:0:0"}])", "table \"PosiKnife\", row 1, field \"Posi\""},
        {"PosiKnife", R"([{"Angle":0,"Posi":"1e300:0:0.0085"}])", "table \"PosiKnife\", row 1, field \"Posi\""},
        {"PosiKnife", R"([{"Angle":0,"Posi":"5:0:0"}])", "table \"PosiKnife\", row 1, field \"Posi\""},
        {"PosiKnife", R"([{"Angle":0,"Posi":"0:0:0:0"}])", "table \"PosiKnife\", row 1, field \"Posi\""},
        {"PosiKnife", R"([{"Angle":0,"Posi":"0::0"}])", "table \"PosiKnife\", row 1, field \"Posi\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Called again by hand because gtest runs it once per test, not per case. It empties the
        // directory and copies the shipped tables back; without it the previous case's damaged
        // table would still be there and could add problems of its own.
        SetUp();
        WriteTable(c.table, c.text);
        engine::LogCapture log;
        Func& func = MakeFunc();
        const std::string all = Joined(Check(func));
        // Only the fragment has to appear, since one bad table can break several limits at once
        // and the other messages do not matter here.
        EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    }
}

// The tables stay as shipped here; only the context describing the scene is altered, so the
// expected problems come from the mismatch between the two.
TEST_F(DataFixture, SceneListsAreCheckedToo) {
    Func& func = MakeFunc();
    auto context = scene::LimitsContext(sceneData_, LookIds());
    // LookIds already holds 0 to 20, so a second 7 makes two templates carry that look.
    context.wheelTemplateIds.push_back(7);
    context.appleAngles = {0, 90};
    // One change, two problems: 3 is under the minimum of 4 patterns, and the shipped fifth row of
    // DataCircle then has a Type outside the patterns that remain.
    context.normalPatterns = 3;
    const std::string all = Joined(func.CheckLimits(context));
    EXPECT_NE(all.find("boss look 7 is carried by 2 wheel templates"), std::string::npos) << all;
    EXPECT_NE(all.find("apple angles are free of every knife layout"), std::string::npos) << all;
    EXPECT_NE(all.find("at least 4 normal rotation patterns"), std::string::npos) << all;
    EXPECT_NE(all.find("table \"DataCircle\", row 5, field \"Type\""), std::string::npos) << all;
}

}  // namespace gameplay::testing
