// ServicesSettings: the members read, the ones refused, and which file wins.
#include "sdk/utils/ServicesSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

using Pivra::Utils::ServicesSettings;
namespace fs = std::filesystem;

// Checks the settings reader at two levels: Parse on text in memory, and Load on real files in a
// temporary folder. Parse gives back either the values or an error text, and members left out of
// the text keep their defaults. Load takes the asset folder first and the data folder second and
// returns plain settings, so a broken file shows only as default values and a log entry.
TEST(ServicesSettingsTest, ReadsItsMembersAndRefusesWrongTypes) {
    auto full = ServicesSettings::Parse(
        R"({"timeInfo":{"url":"https://t.example/api","online":true},"crossPromotion":{"appListUrl":"https://f.example/appdata.txt"}})");
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full.value().timeInfoUrl, "https://t.example/api");
    EXPECT_TRUE(full.value().timeInfoOnline);
    EXPECT_EQ(full.value().appListUrl, "https://f.example/appdata.txt");
    auto empty = ServicesSettings::Parse("{}");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty.value().timeInfoOnline);
    EXPECT_TRUE(empty.value().timeInfoUrl.empty() && empty.value().appListUrl.empty());
    const std::pair<const char*, const char*> bad[] = {
        {"[]", "not a JSON object"},
        {R"({"timeInfo":{"url":5}})", "timeInfo.url is not a text"},
        {R"({"timeInfo":{"online":"yes"}})", "timeInfo.online is not true or false"},
        {R"({"crossPromotion":{"appListUrl":[]}})", "crossPromotion.appListUrl is not a text"},
        {"{", ""},
    };
    for (const auto& [text, why] : bad) {
        SCOPED_TRACE(text);
        auto r = ServicesSettings::Parse(text);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(why), std::string::npos) << r.error();
    }
    // One byte over kMaxFileBytes is the smallest size past the limit.
    EXPECT_FALSE(ServicesSettings::Parse(std::string(ServicesSettings::kMaxFileBytes + 1, ' ')));
}

TEST(ServicesSettingsTest, TheDataFolderCopyWinsAndABadFileGivesTheDefaults) {
    // The process id in the name keeps two test processes running at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("wg_services_" + std::to_string(::getpid()));
    fs::create_directories(dir / "assets");
    fs::create_directories(dir / "data");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load reads it.
    std::ofstream(dir / "assets" / "services.json") << R"({"crossPromotion":{"appListUrl":"https://shipped"}})";
    EXPECT_EQ(ServicesSettings::Load(dir / "assets", dir / "data").appListUrl, "https://shipped");
    std::ofstream(dir / "data" / "services.json") << R"({"crossPromotion":{"appListUrl":"https://mine"}})";
    EXPECT_EQ(ServicesSettings::Load(dir / "assets", dir / "data").appListUrl, "https://mine");
    std::ofstream(dir / "data" / "services.json") << "not json";
    engine::LogCapture log;
    EXPECT_EQ(ServicesSettings::Load(dir / "assets", dir / "data").appListUrl, "");
    EXPECT_EQ(log.Count("Services settings"), 1u);
    fs::remove_all(dir);
    // The shipped settings ask nothing of any host.
    const auto shipped = ServicesSettings::Load(WG_ASSETS_DIR, {});
    EXPECT_FALSE(shipped.timeInfoOnline);
    EXPECT_EQ(shipped.timeInfoUrl + shipped.appListUrl, "");
}
