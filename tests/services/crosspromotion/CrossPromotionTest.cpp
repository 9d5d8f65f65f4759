// Cross promotion end to end against a loopback file host: the list, the rotation, the three
// downloads and what they show, the video cache, and failed downloads.
#include "CrossPromotionFixture.h"

#include <fstream>

#include "engine/core/Log.h"

using namespace wgtest;

namespace {

// The app's own record decides what is promoted: it names com.tessaro.a, and the record of that
// package supplies the pictures, video and store link.
const App kOwn{"com.tessaro.whirlgrove", {"com.tessaro.a"}, "", "", "", ""};
const App kPromoted{"com.tessaro.a", {}, "/a/icon.png", "/a/banner.png", "/a/clip.mp4", "https://store.example/a"};

}  // namespace

// The whole path with real requests: the list arrives, three downloads follow, and the widgets
// change as their events come in.
TEST_F(CrossPromotionTest, MenuShowsThePromotedBannerAndVideoAndOpensItsStorePage) {
    Serve({kOwn, kPromoted});
    cp::Controller& c = MakeController();
    cp::ADsPromotion& promo = MakePromotion();
    int icons = 0;
    // The icon widget stays hidden, so the event is the sign that its download finished.
    c.iconReady.Subscribe([&] { ++icons; });
    ASSERT_TRUE(RunUntil([&] {
        return promo.sprBanner->gameObject().activeSelf() && promo.PnlVideo_->activeSelf() && icons == 1 &&
               promo.videoPlayer->framesShown() > 0;
    }));
    EXPECT_EQ(promo.sprBanner->pixelSize(), engine::Vec2(40, 20));
    EXPECT_EQ(promo.sprBanner->size(), engine::Vec2(40, 20));   // sized to the picture
    EXPECT_NE(promo.sprBanner->picture(), 0u);
    EXPECT_TRUE(promo.videoPlayer->isPlaying());
    EXPECT_FALSE(promo.sprIcon->gameObject().activeSelf());   // downloaded, not shown
    // First arrival of the list: one showing counted, for the app at index 0.
    EXPECT_EQ(engine::Prefs::GetInt("ShowCount"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("ShowingPackage"), 0);
    EXPECT_TRUE(c.isReady());
    EXPECT_TRUE(c.isActive());
    EXPECT_EQ(c.packageName, "com.tessaro.whirlgrove");

    promo.clickCrossPromotionGame();
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://store.example/a"}));
    promo.CloseVideo();
    EXPECT_FALSE(promo.PnlVideo_->activeSelf());
    EXPECT_FALSE(promo.videoPlayer->isPlaying());

    // The list is not asked for again once an app is promoted.
    for (int i = 0; i < 70; ++i) scene_->RunFrame(0.5);
    // The 70 frames of 0.5 s make 35 s, past the 30 s after which a list without a promoted app
    // would be requested again.
    EXPECT_EQ(Hits("/appdata.txt"), 1);

    // The menu goes (a scene load); the controller stays and its events reach nothing gone.
    scene_->Destroy(promo.gameObject());
    scene_->RunFrame(1.0 / 60.0);
    // Raised by hand after the menu's widgets are gone. A subscription that outlived them would
    // call into destroyed objects here.
    c.bannerReady.Invoke();
    c.videoReady.Invoke();
}

// Both rotation values live in the preferences: ShowCount counts arrivals for the current app and
// ShowingPackage is its index. Feeding the list directly makes each arrival one step of the
// rotation.
TEST_F(CrossPromotionTest, EachPromotedAppIsShownForThreeArrivalsInTurn) {
    cp::Controller& c = MakeController("");   // no host: the test hands the list over itself
    c.Init("com.tessaro.whirlgrove");
    const std::string list =
        ListOf({{"com.tessaro.whirlgrove", {"com.tessaro.a", "com.tessaro.b", "com.tessaro.c"}, "", "", "", ""},
                {"com.tessaro.a", {}, "", "", "", "https://store.example/a"},
                {"com.tessaro.b", {}, "", "", "", "https://store.example/b"},
                {"com.tessaro.c", {}, "", "", "", "https://store.example/c"}});
    std::vector<int> metadata;
    c.metadataReady.Subscribe([&](int showing) { metadata.push_back(showing); });
    // The third count becomes 0 and moves the index before the app is chosen. So arrivals 1 and 2
    // show app 0, 3 to 5 app 1, 6 to 8 app 2, and arrival 9 wraps back to app 0.
    const int expected[][2] = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 0}};
    for (const auto& [count, showing] : expected) {
        c.OnText(list);
        EXPECT_EQ(engine::Prefs::GetInt("ShowCount"), count);
        EXPECT_EQ(engine::Prefs::GetInt("ShowingPackage"), showing);
        // Index 0 gives the link ending in a, 1 the one in b, 2 the one in c, so the address must
        // follow the index just stored.
        EXPECT_EQ(c.GetStoreURL(), "https://store.example/" + std::string(1, static_cast<char>('a' + showing)));
    }
    EXPECT_EQ(metadata, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 0}));
    EXPECT_EQ(c.promotionAppData.size(), 3u);   // arrivals do not add the same app twice
    // An index left behind by a longer list, or a damaged store, wraps to the first app.
    engine::Prefs::SetInt("ShowingPackage", 7);
    // With the count at 0 this arrival would not move on by itself, so the change from 7 to 0
    // comes from the range check.
    engine::Prefs::SetInt("ShowCount", 0);
    c.OnText(list);
    EXPECT_EQ(engine::Prefs::GetInt("ShowingPackage"), 0);
    // Set without a new arrival to correct it: reading the current app must give null for a
    // negative index, not reach outside the list.
    engine::Prefs::SetInt("ShowingPackage", -3);
    EXPECT_EQ(c.CurrentAppData(), nullptr);
}

// Here the app's own record promotes nothing although the list contains another app. Arrivals
// still raise the metadata event, with index 0, and the requests go on.
TEST_F(CrossPromotionTest, WithoutAPromotedAppTheListIsAskedForEvery30Seconds) {
    Serve({{"com.tessaro.whirlgrove", {}, "", "", "", ""}, kPromoted});   // promotes nothing
    cp::Controller& c = MakeController();
    c.Init("com.tessaro.whirlgrove");
    std::vector<int> metadata;
    c.metadataReady.Subscribe([&](int showing) { metadata.push_back(showing); });
    // Game time 0, 30 and 60: three requests in 61 s.
    for (int i = 0; i < 122; ++i) {
        scene_->RunFrame(0.5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The answer to the request at 60 s may still be on its way when the loop ends.
    ASSERT_TRUE(RunUntil([&] { return metadata.size() == 3; }));
    EXPECT_EQ(Hits("/appdata.txt"), 3);
    EXPECT_EQ(TotalHits(), 3);   // no picture or video asked for
    EXPECT_EQ(metadata, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(engine::Prefs::GetInt("ShowingPackage"), 0);
    EXPECT_FALSE(c.isReady());
    // Called to show that it copes with having no current app; the result is not checked.
    c.GetStoreURL();
    cp::ADsPromotion& promo = MakePromotion();
    scene_->RunFrame(1.0 / 60.0);
    promo.clickCrossPromotionGame();   // nothing to open: the empty address is refused
    EXPECT_TRUE(opened_.empty());
}

// The cache is keyed by file name, not by address, so a file already there is used whatever host
// path or query the list gives.
TEST_F(CrossPromotionTest, ACachedVideoIsUsedAtOnceAndSharedByUrlsWithTheSameName) {
    fs::create_directories(cp::Loader::CacheDirectory());
    const fs::path cached = cp::Loader::CacheDirectory() / "clip.mp4";
    // Not a playable clip: the loader is expected to accept the file because it exists, without
    // looking inside.
    std::ofstream(cached, std::ios::binary) << "cached bytes";
    cp::Controller& c = MakeController("");
    c.Init("com.tessaro.whirlgrove");
    App other = kPromoted;
    other.video = "/elsewhere/clip.mp4?v=2";   // another address, the same file name
    // Without picture addresses the video is the one thing this record could download.
    other.icon = other.banner = "";
    int videos = 0;
    c.videoReady.Subscribe([&] { ++videos; });
    c.OnText(ListOf({kOwn, other}));
    EXPECT_EQ(videos, 1);   // during the fetch step, before any frame
    EXPECT_EQ(c.GetVideo(), cached.string());
    Settle();
    // The server counts paths without the query, so a request for the address with ?v=2 would show
    // up under this key.
    EXPECT_EQ(Hits("/elsewhere/clip.mp4"), 0);
}

// Runs two arrivals per case and expects no event, no file and no loaded state after the first,
// then fresh requests on the second.
TEST_F(CrossPromotionTest, FailedDownloadsStoreNothingAndAreTriedAgain) {
    struct Case {
        const char* name;
        App app;
    };
    const Case cases[] = {
        {"404", {"com.tessaro.a", {}, "/missing/icon.png", "/missing/banner.png", "/missing/clip.mp4", ""}},
        {"cut connection", {"com.tessaro.a", {}, "", "", "/cut/clip.mp4", ""}},
        {"not a picture", {"com.tessaro.a", {}, "/html/icon.png", "/html/banner.png", "", ""}},
        {"no such host port", {"com.tessaro.a", {}, "", "", "http://127.0.0.1:1/v.mp4", ""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new scene drops the previous case's controller and loader, and clearing the
        // preferences restarts the rotation.
        scene_ = std::make_unique<engine::Scene>();
        scene_->AddSystem(std::make_unique<engine::NullRenderer>());
        engine::Prefs::DeleteAll();
        cp::Controller& c = MakeController("");
        c.Init("com.tessaro.whirlgrove");
        int events = 0;
        // One counter for three events is enough, since none of them may be raised.
        for (auto* e : {&c.iconReady, &c.bannerReady, &c.videoReady}) e->Subscribe([&] { ++events; });
        engine::LogCapture log;
        // The server's counts run on across the cases, so each case measures from its own start.
        const int before = TotalHits();
        const std::string list = ListOf({kOwn, k.app});
        c.OnText(list);
        Settle();
        EXPECT_EQ(events, 0);
        EXPECT_TRUE(CacheFiles().empty());   // no video, no half file, no temporary file
        const cp::AppData* app = c.CurrentAppData();
        ASSERT_NE(app, nullptr);
        EXPECT_FALSE(app->IconLoaded() || app->BannerLoaded() || app->VideoExist());
        EXPECT_TRUE(log.Contains("CrossPromotion: "));
        const int firstRound = TotalHits() - before;
        c.OnText(list);   // the next arrival of the list tries again
        Settle();
        // A failed download must not be remembered as done. In the 404 case icon, banner and video
        // make three requests, and six after the second arrival.
        EXPECT_EQ(TotalHits() - before, 2 * firstRound);
        EXPECT_EQ(events, 0);
    }
}

TEST(CrossPromotionLoaderTest, CacheNamesNeverLeaveTheCacheFolder) {
    // Query and fragment are cut before the last segment is taken, or ?token=../../x would yield
    // x. Both slash directions separate. An empty name or a dot name becomes "video". Percent
    // escapes are not decoded, and other characters turn into one underscore per byte, so two
    // Chinese characters of three bytes each give six.
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn.example/videos/promo.mp4", "promo.mp4"},
        {"https://cdn.example/v/promo.mp4?token=../../x#y", "promo.mp4"},
        {"https://cdn.example/a/../../x", "x"},
        {"https://cdn.example/a/..", "video"},
        {"https://cdn.example/a/.", "video"},
        {"https://cdn.example/", "video"},
        {"", "video"},
        {"https://cdn.example/%2e%2e%2fprefs.db", "_2e_2e_2fprefs.db"},
        {"https://cdn.example/a b;rm -rf.mp4", "a_b_rm_-rf.mp4"},
        {"..\\..\\boot.ini", "boot.ini"},
        {"https://cdn.example/\xe8\xa7\x86\xe9\xa2\x91.mp4", "______.mp4"},
    };
    for (const auto& [url, name] : cases) {
        SCOPED_TRACE(url);
        const std::string got = cp::Loader::CacheFileName(url);
        EXPECT_EQ(got, name);
        // Guards the purpose of the name: joined to the cache folder it must still be a direct
        // child, with no separator left in it.
        EXPECT_EQ((cp::Loader::CacheDirectory() / got).parent_path(), cp::Loader::CacheDirectory());
    }
    // A name of 500 characters is cut to exactly the limit.
    EXPECT_EQ(cp::Loader::CacheFileName("https://h/" + std::string(500, 'a')).size(), cp::Loader::kMaxFileName);
}

// Damage is handled at two levels: a bad record is skipped and logged while the rest are kept, but
// text that is not a list object fails as a whole.
TEST(CrossPromotionAppListTest, RecordsAreReadWithTheirFieldsAndBadOnesSkipped) {
    const char* text = R"({"apps":[
        {"packageName":"com.tessaro.a","appName":"A","appDesc":"d","active":true,"iconURL":"i","bannerURL":"b",
         "videoURL":"v","androidLink":"l","iosLink":"s","promotionPackageName":["x","y"]},
        {"appName":"no package"},
        {"packageName":"com.tessaro.b","active":"yes"},
        {"packageName":"com.tessaro.c","promotionPackageName":"x"},
        {"packageName":"com.tessaro.d"}]})";
    engine::LogCapture log;
    auto list = cp::ParseAppList(text);
    ASSERT_TRUE(list) << list.error();
    // The records for a and d remain. The others are dropped for a missing package name, an
    // "active" that is text, and a promotion list that is not an array.
    ASSERT_EQ(list.value().size(), 2u);
    const cp::AppData& a = *list.value()[0];
    // The fields hold different letters, so two swapped fields would change the joined text.
    EXPECT_EQ(a.appName + a.appDesc + a.iconURL + a.bannerURL + a.videoURL + a.androidLink + a.iosLink, "Adibvls");
    EXPECT_TRUE(a.active);
    EXPECT_TRUE(a.IsPromote("y"));
    EXPECT_FALSE(a.IsPromote("Y"));   // exact, case-sensitive
    // This is com.tessaro.d, which has nothing but its name: a missing "active" reads as false and
    // does not make the record bad.
    EXPECT_FALSE(list.value()[1]->active);
    EXPECT_EQ(log.Count("CrossPromotion: app record"), 3u);
    EXPECT_FALSE(cp::ParseAppList("[1,2]"));
    EXPECT_FALSE(cp::ParseAppList("<html>"));
}

// The counterpart of the Java bridge test: without an activity to ask, the answer is false and not
// a failure.
TEST(CrossPromotionControllerTest, AppInstallationIsFalseWithoutAnAndroidActivity) {
    EXPECT_FALSE(cp::Controller::CheckAppInstallation("com.tessaro.a"));
}
