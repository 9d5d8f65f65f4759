/*
 * Checks how texts are looked up by term and how the language is chosen. Load reads one JSON table
 * per language from a directory; Get then tries the current language, English and at last the term
 * itself. The tables, language and listeners are static state shared by the whole process, so the
 * fixture resets tables and language around each test. Further tests cover change listeners, the
 * choice of language from option, locale and environment, and the tables that ship with the game.
 */
#include "engine/l10n/Localization.h"

#include <gtest/gtest.h>


#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Json.h"
#include "engine/storage/ScopedEnv.h"
#include "engine/storage/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class LocalizationTables : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::Clear();
        Localization::SetLanguage("en");
    }
    // Leaves no tables or foreign language behind for tests outside this fixture.
    void TearDown() override {
        Localization::Clear();
        Localization::SetLanguage("en");
    }

    // The assertion returns from this helper only, so after a failed write the test is marked as
    // failed but keeps running.
    void Write(const char* name, std::string_view text) { ASSERT_TRUE(Files::WriteAllText(dir_ / name, text)); }

    test::TempDir dir_;
};

TEST_F(LocalizationTables, FallsBackToEnglishThenToTheTermLoggingOnce) {
    Write("en.json", R"({"Stage": "Stage", "Coins": "Coins", "Only English": "Only English", "Blank": "Blank"})");
    // Leaves out "Only English" and keeps "Blank" empty, the two ways in which a text can be
    // absent from a table that loaded.
    Write("zh.json", R"({"Stage": "关卡", "Coins": "金币", "Blank": ""})");
    ASSERT_TRUE(Localization::Load(dir_.path()));

    EXPECT_EQ(Localization::Get("Stage"), "Stage");
    ASSERT_TRUE(Localization::SetLanguage("zh"));
    EXPECT_EQ(Localization::language(), "zh");
    EXPECT_EQ(Localization::Get("Stage"), "关卡");
    EXPECT_EQ(Localization::Get("Only English"), "Only English");
    EXPECT_EQ(Localization::Get("Blank"), "Blank") << "an empty text falls back";
    EXPECT_TRUE(Localization::Has("Only English"));
    EXPECT_FALSE(Localization::Has("Nowhere"));

    // Capturing starts after the lookups above, so the counts cover only the terms below.
    LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Localization::Get("Nowhere"), "Nowhere");
    EXPECT_EQ(Localization::Get("Also \"missing\""), "Also \"missing\"");
    EXPECT_EQ(log.Count("Localization: missing term \"Nowhere\""), 1u);
    // Two lines for four lookups: one for the three tries of "Nowhere" and one for the quoted
    // term. Each missing term is reported once.
    EXPECT_EQ(log.Count("Localization: missing term"), 2u);
    EXPECT_FALSE(log.Contains("Stage"));
}

TEST_F(LocalizationTables, BrokenOrMissingFilesAreReportedAndTheRestStillWorks) {
    struct Case {
        const char* name;
        const char* zh;  // nullptr: no zh.json at all
        const char* logged;
    };
    const Case cases[] = {
        {"missing file", nullptr, "No such file"},
        {"broken JSON", R"({"Stage": "关卡",)", "parse error at line 1"},
        {"not an object", R"(["Stage"])", "not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so the first one really has no zh.json and no file is
        // left over from the case before.
        test::TempDir dir;
        ASSERT_TRUE(Files::WriteAllText(dir / "en.json", R"({"Stage": "Stage"})"));
        if (c.zh) {
            ASSERT_TRUE(Files::WriteAllText(dir / "zh.json", c.zh));
        }

        LogCapture log;
        // One bad table makes Load return false, but the English one is in use all the same, as
        // the lookup below shows.
        EXPECT_FALSE(Localization::Load(dir.path()));
        ASSERT_EQ(log.Count(c.logged), 1u);
        // The path appears once too, so the report says which file is at fault.
        EXPECT_EQ(log.Count((dir / "zh.json").string()), 1u);
        Localization::SetLanguage("zh");
        EXPECT_EQ(Localization::Get("Stage"), "Stage");
        Localization::SetLanguage("en");
    }

    // A value that is not a text spoils only its own term. Load still succeeds, and looking up
    // "Count" gives the term back.
    Write("en.json", R"({"Stage": "Stage", "Count": 3})");
    Write("zh.json", R"({"Stage": "关卡"})");
    LogCapture log;
    EXPECT_TRUE(Localization::Load(dir_.path()));
    EXPECT_EQ(log.Count("the term \"Count\" is not a text"), 1u);
    EXPECT_EQ(Localization::Get("Count"), "Count");
}

TEST_F(LocalizationTables, ListenersHearChangesOfLanguage) {
    int calls = 0;
    const int id = Localization::AddListener([&] { ++calls; });
    // The count belongs to the process and earlier tests may have raised it, so only the
    // difference is checked.
    const std::uint64_t before = Localization::changeCount();

    EXPECT_TRUE(Localization::SetLanguage("zh"));
    EXPECT_TRUE(Localization::SetLanguage("zh"));  // no change, no call
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Localization::changeCount(), before + 1);

    LogCapture log;
    // An unknown language is refused: the current one stays and no listener is called.
    EXPECT_FALSE(Localization::SetLanguage("fr"));
    EXPECT_EQ(Localization::language(), "zh");
    EXPECT_TRUE(log.Contains("unknown language \"fr\""));
    EXPECT_EQ(calls, 1);

    // A listener that removes another one during the call: the removed one is not called.
    int otherCalls = 0;
    int otherId = 0;
    // Added before the listener it removes, whose id is not known yet. Capturing otherId by
    // reference lets the call see the value assigned on the next line.
    const int remover = Localization::AddListener([&] { Localization::RemoveListener(otherId); });
    otherId = Localization::AddListener([&] { ++otherCalls; });
    Localization::SetLanguage("en");
    // The removal in mid-call does not keep the remaining listener from being called: 1 before, 2
    // now.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(otherCalls, 0);

    Localization::RemoveListener(id);
    // Listeners stay in the static list until removed, and these refer to local variables of this
    // test.
    Localization::RemoveListener(remover);
    Localization::SetLanguage("zh");
    EXPECT_EQ(calls, 2);
}

using test::ScopedEnv;

TEST(Localization, LanguageComesFromOptionThenLocale) {
    struct LocaleCase {
        const char* locale;
        const char* language;
    };
    // Only the language part counts, in any case and with either separator, so zh_TW gives zh as
    // well. Every other locale here, the empty one included, gives English.
    const LocaleCase locales[] = {{"zh_CN.UTF-8", "zh"}, {"zh-Hans", "zh"}, {"zh_TW", "zh"}, {"ZH", "zh"},
                                  {"en_US.UTF-8", "en"}, {"de_DE", "en"},   {"C", "en"},     {"", "en"}};
    for (const LocaleCase& c : locales) EXPECT_EQ(Localization::LanguageOfLocale(c.locale), c.language) << c.locale;

    struct EnvCase {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    };
    const EnvCase envs[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {"en_US.UTF-8", nullptr, "zh_CN.UTF-8", "en"},  // LC_ALL wins
        {"", "zh_CN", "en_US", "zh"},                   // an empty variable does not count
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const EnvCase& c : envs) {
        // All three variables are set for every case, with nullptr for an absent one, so the
        // settings of the machine running the test cannot decide the result.
        ScopedEnv all("LC_ALL", c.lcAll);
        ScopedEnv messages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(Localization::DetectSystemLanguage(), c.language);
        // With neither an option nor a locale, the environment decides. The calls below show the
        // order: a known option wins over the locale, and a locale wins over the environment.
        EXPECT_EQ(Localization::PickLanguage("", ""), c.language);
        EXPECT_EQ(Localization::PickLanguage("en", "zh_CN"), "en");
        EXPECT_EQ(Localization::PickLanguage("zh", ""), "zh");
        EXPECT_EQ(Localization::PickLanguage("", "zh-Hans-CN"), "zh");
        // An unknown option is passed over and the locale is used, even in the cases where the
        // environment says zh.
        EXPECT_EQ(Localization::PickLanguage("xx", "en_GB"), "en");
    }
}

TEST_F(LocalizationTables, ShippedTablesHoldTheSameTermsInBothLanguages) {
    const fs::path dir = fs::path(WG_ASSETS_DIR) / "l10n";
    LogCapture log;
    ASSERT_TRUE(Localization::Load(dir));
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // line to show.
    EXPECT_FALSE(log.Contains("Localization:")) << log.Lines().front();

    const JsonValue en = JsonValue::Parse(Files::ReadAllText(dir / "en.json").value()).value();
    const JsonValue zh = JsonValue::Parse(Files::ReadAllText(dir / "zh.json").value()).value();
    EXPECT_EQ(en.Keys().size(), zh.Keys().size());
    for (const std::string& term : en.Keys()) {
        // An empty text would quietly fall back to English in the game, so it counts as missing
        // here.
        EXPECT_FALSE(zh[term].AsString().empty()) << "no Chinese text for " << term;
    }
    // Together with the loop above this compares the terms both ways, so a mismatch is reported by
    // name and not just as a difference in size.
    for (const std::string& term : zh.Keys()) EXPECT_TRUE(en.Has(term)) << "no English text for " << term;

    Localization::SetLanguage("zh");
    EXPECT_EQ(Localization::Get("Stage"), "关卡");
    EXPECT_EQ(Localization::Get("coins not enough!"), "金币不足！");
}

}  // namespace
}  // namespace engine
