/*
 * Tests the desktop sandbox, which plays the SDK backend from a JSON file. The first tests check
 * the parsing of that file, its error messages and its size bound. The rest install a Sandbox in
 * the factory, build facades on it and compare the events that come back. Answers arrive on
 * another thread, so a test subscribes first, then makes its calls, then calls WaitIdle, and only
 * then reads the trace.
 */
#include <gtest/gtest.h>

#include <unistd.h>   // getpid, for a file name of this test's own

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "sdk/PivraClientFactory.h"
#include "sdk/api/InterstitialAd.h"
#include "sdk/api/RewardVideoAd.h"
#include "sdk/api/SdkProxy.h"
#include "sdk/desktop/Sandbox.h"
#include "sdk/desktop/SandboxConfig.h"
#include "engine/storage/Json.h"   // the size bound

using namespace Pivra;
using namespace Pivra::Desktop;
using Api::Text;

namespace {

// WG_ASSETS_DIR is set by the build. Each call loads the file anew, so a test can change its copy
// without touching another's.
SandboxConfig AssetConfig() { return SandboxConfig::Load(std::string(WG_ASSETS_DIR) + "/sdk-sandbox.json"); }

// A presenter that answers every request with the choice a test sets, and counts requests.
class ScriptedPresenter : public SandboxPresenter {
public:
    // The choices are plain fields without a lock, so tests change them only while the sandbox is
    // idle. Each method calls done before it returns, which means a request is answered at once
    // and WaitIdle does not have to wait for a user.
    SheetChoice sheet = SheetChoice::Succeed;
    AdChoice ad = AdChoice::Completed;
    bool confirmExit = true;
    int asked = 0;
    SheetRequest lastSheet;

    void ShowPaymentSheet(const SheetRequest& r, std::function<void(SheetChoice)> done) override {
        ++asked;
        lastSheet = r;
        done(sheet);
    }
    void ShowAdScreen(const AdRequest&, std::function<void(AdChoice)> done) override {
        ++asked;
        done(ad);
    }
    void ShowExitDialog(std::function<void(bool)> done) override {
        ++asked;
        done(confirmExit);
    }
};

// Collects the names of events as they arrive, with the thread they arrived on.
struct Trace {
    // Guards both lists, which grow together: threads[i] is the thread that delivered events[i].
    // The handlers keep a bare pointer to this object, so it must outlive the last raise; the
    // tests see to that by waiting for the sandbox before they end.
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    template <class T>
    void Watch(Api::SdkEvent<T>& e, std::string name) {
        e.Subscribe([this, name](Api::Sender, const auto&) {
            std::lock_guard lock(mutex);
            events.push_back(name);
            threads.push_back(std::this_thread::get_id());
        });
    }
};

class SandboxClients : public ::testing::Test {
protected:
    void Use(SandboxConfig config, std::shared_ptr<SandboxPresenter> presenter = nullptr) {
        // Overrides the delay from the file so that the tests do not wait for it. The config is
        // taken by value, so the caller's copy keeps its own delay.
        config.delaySeconds = 0;
        sandbox = std::make_shared<Sandbox>(std::move(config), std::move(presenter));
        PivraClientFactory::UseSandbox(sandbox);
    }
    // The factory's choice is shared by the whole process and would otherwise carry this sandbox
    // into the next test.
    void TearDown() override { PivraClientFactory::UseNone(); }
    std::shared_ptr<Sandbox> sandbox;
};

}  // namespace

TEST(SandboxConfig, AssetFileHasTheSevenProductsAndTheAppInformation) {
    SandboxConfig c = AssetConfig();
    std::vector<std::string> codes;
    for (const auto& p : c.payPoints) {
        codes.push_back(p.code.value_or(""));
        EXPECT_GT(p.price, 0);
        EXPECT_TRUE(p.localizedName);
    }
    // The order is compared too, so moving a product within the file breaks this test.
    EXPECT_EQ(codes, (std::vector<std::string>{"remove_ads_199", "remove_ads_299", "knife_3d_vip_599",
                                               "knife_pack_1_099", "knife_pack_2_199", "knife_pack_3_299",
                                               "knife_pack_1_499"}));
    for (const char* key : {"lang", "cadpa", "demo", "demoAd", "moreAd", "reward_video", "ad_flag", "iap", "excode",
                            "help", "privacy", "protocol", "more"})
        EXPECT_TRUE(c.appInfo.count(key)) << key;
    EXPECT_FALSE(c.channel.empty());
}

TEST(SandboxConfig, BadFilesGiveClearErrors) {
    // Each message must name both the faulty field, with its index inside a list, and the file.
    // The numeric cases must be refused rather than cut to fit: 4294967296 is 2^32 and would
    // become 0 in 32 bits, and -3e9 lies below the smallest 32-bit integer. The entry with a null
    // text selects the deeply nested document built below.
    struct Case { const char* text; const char* mentions; };
    const Case cases[] = {
        {"not json", "not valid JSON"},
        {"[1,2]", "must be a JSON object"},
        {R"({"answers":{"pay":"maybe"}})", "answers.pay"},
        {R"({"answers":{"rewardVideo":{"show":1}}})", "answers.rewardVideo.show"},
        {R"({"payPoints":{}})", "payPoints"},
        {R"({"payPoints":[{"id":"3"}]})", "payPoints[0].id"},
        {R"({"appInfo":{"demo":1}})", "appInfo.demo"},
        {R"({"versionCode":"12"})", "versionCode"},
        {R"({"delaySeconds":-1})", "delaySeconds"},
        {R"({"payPoints":[{"id":1e300}]})", "payPoints[0].id"},
        {R"({"payPoints":[{"price":-3e9}]})", "payPoints[0].price"},
        {R"({"versionCode":18446744073709551615})", "versionCode"},
        {R"({"failure":{"code":4294967296}})", "failure.code"},
        {R"({"reward":{"amount":1e300}})", "reward.amount"},
        {nullptr, "nesting deeper than the bound"},
        {R"({"delaySeconds":5439e8888})", "not valid JSON"},
    };
    // 100000 nested arrays form valid JSON, so only the bound on depth can refuse them.
    const std::string deep = "{\"excodeResult\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const Case& c : cases) {
        try {
            SandboxConfig::Parse(c.text ? c.text : deep, "test.json");
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const SandboxConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("test.json"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(SandboxConfig::Load("/nonexistent/sdk-sandbox.json"), SandboxConfigError);
}

// A file is read whole however many pieces it takes, up to the JSON size bound and no further:
// padded with spaces past the reader's pieces it loads as the asset does; one byte over the
// bound is refused.
TEST(SandboxConfig, FilesAreReadUpToTheSizeBound) {
    std::ifstream asset(std::string(WG_ASSETS_DIR) + "/sdk-sandbox.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(asset)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    const std::size_t bound = engine::JsonLimits{}.maxBytes;
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("wg-sandbox-size-" + std::to_string(::getpid()) + ".json");
    struct Case { std::size_t size; bool loads; };
    // The sizes are 40961 bytes, the bound itself and one byte more, so an error by one in the
    // comparison is caught on either side.
    for (const Case c : {Case{40 * 1024 + 1, true}, Case{bound, true}, Case{bound + 1, false}}) {
        SCOPED_TRACE(c.size);
        std::string padded = text;
        // Spaces after the closing brace are legal in JSON, so padding changes the size but not
        // the content. The asset must be shorter than the smallest size, or resize would cut it
        // instead.
        padded.resize(c.size, ' ');
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Load opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << padded;
        if (c.loads) EXPECT_EQ(SandboxConfig::Load(file).packageName, AssetConfig().packageName);
        else EXPECT_THROW(SandboxConfig::Load(file), SandboxConfigError);
    }
    std::filesystem::remove(file);
}

TEST_F(SandboxClients, PaymentsAnswerAsConfiguredOnTheWorkerThread) {
    auto presenter = std::make_shared<ScriptedPresenter>();
    SandboxConfig config = AssetConfig();
    Use(config, presenter);
    struct Case { AnswerMode mode; SheetChoice asked; const char* expected; int asks; };
    // In the fixed modes the presenter is set to a different choice and must not be asked, so an
    // answer taken from it by mistake would give the wrong event. In Ask mode its choice decides
    // and it is asked exactly once.
    const Case cases[] = {
        {AnswerMode::Succeed, SheetChoice::Cancel, "success", 0},
        {AnswerMode::Fail, SheetChoice::Cancel, "failure", 0},
        {AnswerMode::Cancel, SheetChoice::Succeed, "canceled", 0},
        {AnswerMode::Ask, SheetChoice::Succeed, "success", 1},
        {AnswerMode::Ask, SheetChoice::Fail, "failure", 1},
    };
    for (const Case& c : cases) {
        config.pay = c.mode;
        // A new sandbox is installed for each case before the client is built, so that the client
        // works with the changed answer mode.
        Use(config, presenter);
        presenter->sheet = c.asked;
        presenter->asked = 0;
        Api::SdkProxy facade(PivraClientFactory::SdkProxy());
        Trace trace;
        trace.Watch(facade.OnPaySuccess, "success");
        trace.Watch(facade.OnPayFailure, "failure");
        trace.Watch(facade.OnPayCanceled, "canceled");
        facade.Pay(3, "knife_3d_vip_599", "VIP Knives", 599);
        sandbox->WaitIdle();
        // ASSERT rather than EXPECT, because the next line reads threads[0], which does not exist
        // if no event arrived.
        ASSERT_EQ(trace.events, std::vector<std::string>{c.expected}) << AnswerModeName(c.mode);
        EXPECT_NE(trace.threads[0], std::this_thread::get_id());
        EXPECT_EQ(presenter->asked, c.asks);
    }
    // Left over from the last Ask case. The title is the name given to Pay, and the price 599 is
    // shown as "5.99".
    EXPECT_EQ(presenter->lastSheet.title, "VIP Knives");
    EXPECT_EQ(presenter->lastSheet.detail, "5.99");
}

TEST_F(SandboxClients, AskWithoutPresenterCancelsAndInformationComesFromTheFile) {
    // No presenter is passed, so questions go unanswered and count as canceled. The expected list
    // also fixes the order: events arrive in the order of the calls.
    Use(AssetConfig());
    Api::SdkProxy facade(PivraClientFactory::SdkProxy());
    Trace trace;
    trace.Watch(facade.OnPayCanceled, "pay canceled");
    trace.Watch(facade.OnExitCancel, "exit cancel");
    trace.Watch(facade.OnInitSuccess, "init");
    facade.Init();
    facade.Pay(1, "remove_ads_199", "Remove Ads", 199);
    facade.Exit();
    sandbox->WaitIdle();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"init", "pay canceled", "exit cancel"}));

    EXPECT_EQ(facade.GetChannel(), Text("sandbox"));
    EXPECT_EQ(facade.GetAppInfo("reward_video", ""), Text("true"));
    EXPECT_EQ(facade.GetAppInfo("lang", "en"), Text("en"));      // empty in the file: the default
    EXPECT_EQ(facade.GetAppInfo("unknown", "d"), Text("d"));
    EXPECT_EQ(facade.GetPayPoint(3).code, Text("knife_3d_vip_599"));
    // An unknown id gives a pay point without a code, the same sign of absence that the facade
    // gives without a client.
    EXPECT_EQ(facade.GetPayPoint(99).code, std::nullopt);
    EXPECT_EQ(facade.GetPayPoints().size(), 7u);
    EXPECT_NE(facade.GetConfig()->find("\"pack\""), std::string::npos);
    // Every read of a factory property builds a new client.
    EXPECT_NE(PivraClientFactory::SdkProxy(), PivraClientFactory::SdkProxy());
}

TEST_F(SandboxClients, ExcodeAndExitAnswers) {
    auto presenter = std::make_shared<ScriptedPresenter>();
    SandboxConfig config = AssetConfig();
    config.exit = AnswerMode::Ask;
    config.excode = AnswerMode::Succeed;
    Use(config, presenter);
    Api::SdkProxy facade(PivraClientFactory::SdkProxy());
    // A promise can be set only once, so this also relies on a single success event. WaitIdle runs
    // before get(), so the value is already there when it is read.
    std::promise<Text> type;
    facade.OnExcodeSuccess.Subscribe([&](Api::Sender, const auto& r) { type.set_value(r->Type); });
    Trace trace;
    trace.Watch(facade.OnExitConfirm, "confirm");
    facade.ExCode("GIFT");
    facade.Exit();
    sandbox->WaitIdle();
    EXPECT_EQ(type.get_future().get(), Text(R"({"award":100})"));
    EXPECT_EQ(trace.events, std::vector<std::string>{"confirm"});
}

TEST_F(SandboxClients, AdsLoadShowAndReward) {
    auto presenter = std::make_shared<ScriptedPresenter>();
    SandboxConfig config = AssetConfig();
    // The reward video loads without a question and asks the presenter when shown; the
    // interstitial fails at loading.
    config.rewardVideo = {AnswerMode::Succeed, AnswerMode::Ask, false};
    config.interstitial = {AnswerMode::Fail, AnswerMode::Succeed};
    Use(config, presenter);
    Api::RewardVideoAd reward(std::nullopt);
    Api::InterstitialAd interstitial(std::nullopt);
    Trace trace;
    trace.Watch(reward.OnAdLoaded, "loaded");
    trace.Watch(reward.OnAdFailed, "failed");
    trace.Watch(reward.OnAdOpened, "opened");
    trace.Watch(reward.OnAdStarted, "started");
    trace.Watch(reward.OnAdRewarded, "rewarded");
    trace.Watch(reward.OnAdCompleted, "completed");
    trace.Watch(reward.OnAdClosed, "closed");
    trace.Watch(interstitial.OnAdFailed, "interstitial failed");

    reward.ShowAd();   // nothing loaded yet
    sandbox->WaitIdle();
    EXPECT_FALSE(reward.IsLoaded());
    reward.LoadAd();
    sandbox->WaitIdle();
    EXPECT_TRUE(reward.IsLoaded());
    reward.ShowAd();
    sandbox->WaitIdle();
    EXPECT_FALSE(reward.IsLoaded());   // a shown ad must be loaded again
    // The viewer now leaves early. The second showing must then report opened, started and closed,
    // with neither rewarded nor completed between them.
    presenter->ad = AdChoice::Closed;
    reward.LoadAd();
    sandbox->WaitIdle();
    reward.ShowAd();
    // Requested straight after the showing, without a wait between, so its failure must come last
    // in the list, after "closed".
    interstitial.LoadAd();
    sandbox->WaitIdle();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"failed", "loaded", "opened", "started", "rewarded", "completed",
                                                      "closed", "loaded", "opened", "started", "closed",
                                                      "interstitial failed"}));
    EXPECT_FALSE(interstitial.IsLoaded());
}
