// The studio facade: the bridge's log lines and routing, purchases as pay points (one at a
// time), interstitials without pacing and rewarded videos through the ad scheduler.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "sdk/PivraClientFactory.h"
#include "sdk/desktop/Sandbox.h"
#include "sdk/desktop/SandboxConfig.h"
#include "sdk/utils/AdsController.h"
#include "sdk/utils/FakeSdk.h"
#include "services/AdsController.h"
#include "services/BridgeController.h"
#include "services/FacebookController.h"
#include "services/IAPController.h"
#include "services/ISocialController.h"
#include "services/ServiceController.h"

namespace {

using Tessaro::Bridge::BridgeController;
using Tessaro::Services::IAPController;
using Tessaro::Services::ServiceController;

// A social component as the menus provide one, counting what it is asked.
struct CountingSocial : Tessaro::Services::ISocialController {
    // The social test adds these four counters up, so one call too many or too few on the
    // component changes the sum.
    int rate = 0, share = 0, facebook = 0, insta = 0;
    void RateGame() override { ++rate; }
    void ShareGame() override { ++share; }
    void OpenFacebookPage() override { ++facebook; }
    void OpenInstaPage() override { ++insta; }
};

// Fixture with the facade laid out as in a game scene and a fake SDK client behind it. The tests
// call the bridge, which reaches the purchase and ad services through ServiceController, and then
// read the outcome from the client's recorded calls, the log, the toasts and the completion
// callbacks.
class ServiceFacadeTest : public wgtest::SdkScene {
protected:
    // No frame runs here, so a test starts with the purchase service not yet initialized. Tests
    // that buy something run one frame first.
    void SetUp() override {
        SdkScene::SetUp();
        // The prices are not whole on purpose of the pay call checks: 1.99, 5.99 and 0.99 reach
        // the client as 1, 5 and 0.
        client->payPoints = {wgtest::FakeSdkClient::Point(1, "remove_ads_199", 199, 1.99f, "去除广告"),
                             wgtest::FakeSdkClient::Point(3, "knife_3d_vip_599", 599, 5.99f, "VIP飞刀"),
                             wgtest::FakeSdkClient::Point(4, "knife_pack_1_099", 99, 0.99f, "飞刀礼包一")};
        bridge = &scene.CreateObject("BridgeController").AddComponent<BridgeController>();
        engine::GameObject& services = scene.CreateObject("ServiceController");
        services.AddComponent<ServiceController>();
        // The ad and purchase services sit on child objects of the ServiceController object, and
        // the lookup test expects ServiceController to find them there. The scheduler is a
        // separate object outside that branch.
        ads = &scene.CreateObject("AdsController", &services.transform()).AddComponent<Tessaro::Services::AdsController>();
        iap = &scene.CreateObject("IAPController", &services.transform()).AddComponent<IAPController>();
        scheduler = &scene.CreateObject("Scheduler").AddComponent<Pivra::Utils::AdsController>();
    }
    void TearDown() override {
        // The factory keeps its choice in static state, so a sandbox set by one test would still
        // be there for the next one.
        Pivra::PivraClientFactory::UseNone();
        SdkScene::TearDown();
    }
    // Raises the pay outcome on a thread of the SDK's and lets its hand-off land.
    void PaySucceeds() {
        // The join ensures the outcome has been raised before game time moves on. Without the
        // Advance that follows, the completion callback could still be waiting for its turn on the
        // main thread.
        std::thread([this] { client->RaisePlain(client->paySuccess); }).join();
        Advance(0.15);
    }

    // These point to components owned by the scene, so they must not be deleted here or used once
    // the scene is torn down.
    BridgeController* bridge = nullptr;
    Tessaro::Services::AdsController* ads = nullptr;
    IAPController* iap = nullptr;
    Pivra::Utils::AdsController* scheduler = nullptr;
};

// The bridge logs its line when the request is made, not when a purchase completes, so it appears
// together with the service's refusal. No frame has run, which is what leaves the service
// uninitialized.
TEST_F(ServiceFacadeTest, PurchaseBeforeTheSdkIsInitializedLogsBothLinesAndPaysNothing) {
    engine::LogCapture log;
    bool done = false;
    bridge->PurchaseProduct("remove_ads_199", [&](const std::string&) { done = true; });
    EXPECT_TRUE(log.Contains("=====Purchase product success!====="));
    EXPECT_TRUE(log.Contains("BuyProductID FAIL. Not initialized."));
    EXPECT_EQ(client->Count("Pay"), 0u);
    EXPECT_FALSE(done);
}

// Follows a purchase from the bridge to the client and back, one product after another on the same
// controller.
TEST_F(ServiceFacadeTest, APurchasePaysThePayPointAtItsWholePriceAndCompletesWithTheProductId) {
    scene.RunFrame(1.0 / 60);   // the purchase service initializes the SDK controller
    ASSERT_TRUE(iap->IsInitialized());
    // The expected call holds the pay point's id, product id, name and price with the fraction cut
    // off: 5.99 becomes 5 and 0.99 becomes 0. A product without a pay point goes out with id 0, an
    // empty name and price 0.
    struct Case {
        const char* product;
        const char* payCall;
    } cases[] = {
        {"knife_3d_vip_599", R"(Pay 3 "knife_3d_vip_599" "VIP飞刀" 5)"},
        {"knife_pack_1_099", R"(Pay 4 "knife_pack_1_099" "飞刀礼包一" 0)"},
        {"unknown_product", R"(Pay 0 "unknown_product" "" 0)"},   // still sent: the SDK decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        std::vector<std::string> completed;
        bridge->PurchaseProduct(c.product, [&](const std::string& id) { completed.push_back(id); });
        // No frame has run since the request, so the pay call has to be made inside
        // PurchaseProduct itself.
        EXPECT_EQ(client->Calls().back(), c.payCall);
        // Sending the call grants nothing; the callback waits for the SDK's outcome.
        EXPECT_TRUE(completed.empty());
        // This also ends the pending purchase. Without it the next product in the table would be
        // refused.
        PaySucceeds();
        EXPECT_EQ(completed, std::vector<std::string>{c.product});
    }
}

// Checks that one purchase at a time is kept up, and that success and cancel both make room for
// the next. The callbacks prefix the id with their own label, so a grant handed to the wrong
// request would show.
TEST_F(ServiceFacadeTest, ASecondPurchaseWhileOneIsPendingIsRefused) {
    scene.RunFrame(1.0 / 60);
    engine::LogCapture log;
    std::vector<std::string> granted;
    bridge->PurchaseProduct("remove_ads_199", [&](const std::string& id) { granted.push_back("first:" + id); });
    bridge->PurchaseProduct("knife_3d_vip_599", [&](const std::string& id) { granted.push_back("second:" + id); });
    // The second request stops before the client: one pay call is recorded, and it is still the
    // first product's.
    EXPECT_EQ(client->Count("Pay"), 1u);
    EXPECT_EQ(client->Calls().back(), R"(Pay 1 "remove_ads_199" "去除广告" 1)");
    EXPECT_TRUE(log.Contains("BuyProductID REFUSED. Another purchase is pending: knife_3d_vip_599"));
    EXPECT_EQ(Toasts(), std::vector<std::string>{IAPController::kPurchasePendingToastEn});
    PaySucceeds();
    // The refused request was dropped, not queued, so the success reaches the first callback
    // alone.
    EXPECT_EQ(granted, std::vector<std::string>{"first:remove_ads_199"});

    // The outcome ended the pending state: the next purchase goes through.
    bridge->PurchaseProduct("knife_3d_vip_599", [&](const std::string& id) { granted.push_back("third:" + id); });
    EXPECT_EQ(client->Count("Pay"), 2u);
    // A cancel ends it too, and completes nothing.
    std::thread([this] { client->RaisePlain(client->payCanceled); }).join();
    // Checked straight after the join, with no frame in between: the pending state must end
    // without waiting for the main thread.
    EXPECT_FALSE(controller->IsPayPending());
    bridge->PurchaseProduct("remove_ads_199", [&](const std::string&) {});
    EXPECT_EQ(client->Count("Pay"), 3u);
    // Still the one grant from the first purchase. The "third" request was cancelled and the last
    // one has no outcome yet.
    EXPECT_EQ(granted.size(), 1u);
}

// The failure is raised with a code and a message, and the log line is expected to carry the
// message. As with success, the outcome comes from another thread and needs game time before its
// effects are checked.
TEST_F(ServiceFacadeTest, AFailedPurchaseLogsTheReasonAndCompletesNothing) {
    scene.RunFrame(1.0 / 60);
    engine::LogCapture log;
    bool done = false;
    bridge->PurchaseProduct("knife_3d_vip_599", [&](const std::string&) { done = true; });
    std::thread([this] { client->RaiseFailure(client->payFailure, 2, "card declined"); }).join();
    Advance(0.15);
    EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. PurchaseFailureReason: card declined"));
    EXPECT_FALSE(done);
    EXPECT_FALSE(controller->IsPayPending());
}

// Covers the ad calls first with nothing loaded and then with simulated rewarded videos. The
// bridge's three lines record the requests, so they are expected although no ad was shown.
TEST_F(ServiceFacadeTest, AdsGoToTheSchedulerAndInterstitialsAreNotPaced) {
    scene.RunFrame(1.0 / 60);
    engine::LogCapture log;
    bridge->ShowBannerAd();
    bridge->ShowIntersitialAd();   // no unit loaded (no SDK client): nothing is shown
    // Both fields keep their starting values because they follow interstitials really shown, not
    // requests. The sandbox test below sees the time change from -1 to 0 or more.
    EXPECT_TRUE(ads->isAdsFirstTime);
    EXPECT_EQ(ads->lastTimeShowAds, -1);
    bool rewarded = false;
    bridge->ShowRewardedAd([&] { rewarded = true; });
    // A reward must not be paid out for a video that did not play.
    EXPECT_FALSE(rewarded);   // not ready: the scheduler tells the player
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Reward video ad is not ready yet"});
    for (const char* line : {"=====Banner Show success!=====", "=====Intersitial Show success!=====",
                             "=====Rewarded Show success!====="})
        EXPECT_TRUE(log.Contains(line)) << line;

    // In demo-ad mode the video is simulated and the completion event runs.
    client->appInfo["demoAd"] = "y";
    // No frame runs between setting the entry and this check, so the mode has to be read when the
    // question is asked and not remembered from startup.
    EXPECT_TRUE(ads->IsRewardAdLoaded());
    bridge->ShowRewardedAd([&] { rewarded = true; });
    // The completion arrives with a delay, so the reward is checked after some game time has
    // passed.
    Advance(0.15);
    EXPECT_TRUE(rewarded);
}

// Two requests about one second of game time apart must both show an interstitial, which is how
// the lack of pacing is proven. The sandbox's log lines count what was really shown.
TEST_F(ServiceFacadeTest, EveryInterstitialRequestShowsOneWhenLoaded) {
    Pivra::Desktop::SandboxConfig config;
    config.interstitial = {Pivra::Desktop::AnswerMode::Succeed, Pivra::Desktop::AnswerMode::Succeed, true};
    auto sandbox = std::make_shared<Pivra::Desktop::Sandbox>(config);
    // The sandbox has to be in place before the first frame, since that is when the scheduler
    // makes its units.
    Pivra::PivraClientFactory::UseSandbox(sandbox);
    scene.RunFrame(1.0 / 60);   // the scheduler makes and loads its units on the sandbox
    // Loading happens on the sandbox's side, so the first request must wait for it or it would
    // find no unit ready.
    sandbox->WaitIdle();
    engine::LogCapture log;
    bridge->ShowIntersitialAd();
    const float first = ads->lastTimeShowAds;
    EXPECT_GE(first, 0);
    sandbox->WaitIdle();   // shown, closed, and the next one ready
    // Moves the clock between the two shows so that their times can be told apart. The last check
    // asks for a gap above 0.9 and leaves a little slack.
    Advance(1);
    bridge->ShowIntersitialAd();
    sandbox->WaitIdle();
    EXPECT_EQ(log.Count("sandbox: show interstitial"), 2u);
    EXPECT_GT(ads->lastTimeShowAds, first + 0.9f);
}

// Runs the social actions without a component and then with one. Rewards are passed as callbacks
// and must run in both situations.
TEST_F(ServiceFacadeTest, SocialActionsAndTheirRewards) {
    engine::LogCapture log;
    int rewards = 0;
    auto reward = [&] { ++rewards; };
    // Without a social component the actions only log, and the rewards still run.
    bridge->RateGame(reward);
    // The callback is optional: this call logs without adding a reward, which is why the count
    // below is 1 after two calls.
    bridge->RateGame();
    EXPECT_TRUE(log.Contains("=====Rate Success====="));
    EXPECT_EQ(rewards, 1);

    // Added after the bridge has already looked for a social component and found none, so that
    // earlier miss must not be remembered.
    auto& social = scene.CreateObject("SocialController", &ServiceController::instance->transform())
                       .AddComponent<CountingSocial>();
    bridge->RateGame(reward);
    bridge->ShareGame(reward);
    bridge->ShowFacebook(reward);
    bridge->ShowInstagram(reward);
    bridge->ShowTwitter(reward);
    bridge->PublishHighScore(42);
    bridge->ShowLeaderBoard();
    bridge->RestorePurchase();
    // Rate, share, Facebook and Instagram reach the component once each. Twitter has no method
    // there, so it adds to the rewards and the log but not to this sum.
    EXPECT_EQ(social.rate + social.share + social.facebook + social.insta, 4);
    // One reward from the first part plus five from the calls with a callback here. Score,
    // leaderboard and restore take none.
    EXPECT_EQ(rewards, 6);
    for (const char* line : {"=====Share Success=====", "=====Show Facebook Success=====",
                             "=====Show Instagram Success=====", "=====Show Twitter Success=====",
                             "=====Publish Score:42Success=====", "=====Show Leaderboard success!=====",
                             "=====Restore Purchase success!=====", "RestorePurchases FAIL. Not initialized."})
        EXPECT_TRUE(log.Contains(line)) << line;
}

// A second bridge is destroyed as soon as it is added and leaves the first one registered. Lookups
// give null for services the scene does not have, so callers must check before use.
TEST_F(ServiceFacadeTest, SingleInstancesAndLookups) {
    auto& second = scene.CreateObject("Bridge2").AddComponent<BridgeController>();
    EXPECT_TRUE(second.gameObject().destroyed());
    EXPECT_EQ(BridgeController::instance, bridge);
    EXPECT_EQ(ServiceController::instance->Advertisement(), ads);
    EXPECT_EQ(ServiceController::instance->InappPurchase(), iap);
    EXPECT_EQ(ServiceController::instance->Social(), nullptr);
    EXPECT_EQ(ServiceController::instance->Facebook(), nullptr);
    ads->SetOpenAdsOnAwake(2);
    EXPECT_EQ(ads->OpenAdsOnAwake(), 2);
}

}  // namespace
