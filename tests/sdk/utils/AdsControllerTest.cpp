// Utils.AdsController: the units made and loaded at start, removed ads, demo-ad mode, the
// not-ready and reward toasts, and the hand-off of rewards to the main thread. The units run
// on the desktop sandbox, which raises their events on a worker thread of its own.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "sdk/PivraClientFactory.h"
#include "sdk/api/BannerAd.h"
#include "sdk/api/InterstitialAd.h"
#include "sdk/api/RewardVideoAd.h"
#include "sdk/desktop/Sandbox.h"
#include "sdk/desktop/SandboxConfig.h"
#include "sdk/utils/AdsController.h"
#include "sdk/utils/FakeSdk.h"

namespace {

using Pivra::Api::FailedEventArgs;
using Pivra::Desktop::AnswerMode;
using Pivra::Utils::AdsController;

class AdsControllerTest : public wgtest::SdkScene {
protected:
    void SetUp() override {
        SdkScene::SetUp();
        config.rewardType = "coin";
        config.rewardAmount = 10;
        for (auto* ad : {&config.banner, &config.interstitial, &config.fullScreen, &config.rewardVideo})
            *ad = {AnswerMode::Succeed, AnswerMode::Succeed, true};
    }
    void TearDown() override {
        if (sandbox) sandbox->WaitIdle();
        Pivra::PivraClientFactory::UseNone();
        SdkScene::TearDown();
    }
    // Makes the scheduler on the sandbox and runs its start.
    AdsController& StartAds() {
        sandbox = std::make_shared<Pivra::Desktop::Sandbox>(config);
        Pivra::PivraClientFactory::UseSandbox(sandbox);
        auto& ads = scene.CreateObject("AdsController").AddComponent<AdsController>();
        scene.RunFrame(1.0 / 60);
        Settle();
        return ads;
    }
    // Lets the sandbox deliver what it owes, then runs a frame so that hand-offs land.
    void Settle() {
        sandbox->WaitIdle();
        scene.RunFrame(1.0 / 60);
    }

    Pivra::Desktop::SandboxConfig config;
    std::shared_ptr<Pivra::Desktop::Sandbox> sandbox;
};

TEST_F(AdsControllerTest, StartMakesAndLoadsTheFourUnits) {
    AdsController& ads = StartAds();
    EXPECT_EQ(AdsController::Instance(), &ads);
    ASSERT_TRUE(ads.banner && ads.interstitial && ads.fullscreen && ads.rewardVideo);
    EXPECT_EQ(ads.banner->position, Pivra::Api::AdPosition::Bottom);
    EXPECT_TRUE(ads.IsBannerLoaded());
    EXPECT_TRUE(ads.IsInterstitialLoaded());
    EXPECT_TRUE(ads.IsFullScreenLoaded());
    EXPECT_TRUE(ads.IsRewardVideoLoaded());
    EXPECT_FALSE(ads.IsReady());
}

TEST_F(AdsControllerTest, RewardReachesTheCallbackOnTheMainThreadAtTheEndOfTheFrame) {
    AdsController& ads = StartAds();
    engine::LogCapture log;
    int rewards = 0, closes = 0, failures = 0;
    std::thread::id ranOn;
    ads.OnRewardVideoAdClosed = [&] { ++closes; };
    ads.ShowRewardVideo(
        [&](int value) {
            rewards += value == 0;
            ranOn = std::this_thread::get_id();
        },
        [&](const FailedEventArgs&) { ++failures; });
    Settle();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(log.Contains("HandleRewardVideoRewarded event received for 10 coin"));
    for (const char* line : {"HandleRewardVideoOpened event received", "HandleRewardVideoStarted event received",
                             "HandleRewardVideoClosed event received"})
        EXPECT_TRUE(log.Contains(line)) << line;

    // A reward event with no reward callback ever given shows the reward toast.
    ads.ShowRewardVideo();
    Settle();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Rewarded"});
}

TEST_F(AdsControllerTest, NotReadyShowsTheToastInTheDeviceLanguageAndFailsWithCodeOne) {
    config.rewardVideo.load = AnswerMode::Cancel;   // a load that never answers
    AdsController& ads = StartAds();
    engine::PlatformServices::OverrideSystemLanguage("zh");
    engine::LogCapture log;
    FailedEventArgs failure;
    int rewards = 0;
    ads.ShowRewardVideo([&](int) { ++rewards; }, [&](const FailedEventArgs& a) { failure = a; });
    EXPECT_EQ(failure.Code, 1);   // at once, before ShowRewardVideo returned
    EXPECT_EQ(failure.Message, wgtest::Text(""));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"广告暂未准备好"});
    EXPECT_TRUE(log.Contains("Reward video ad is not ready yet"));
    Settle();
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsControllerTest, SdkFailureOfAShownVideoReachesTheFailureCallback) {
    config.rewardVideo.show = AnswerMode::Fail;
    AdsController& ads = StartAds();
    engine::LogCapture log;
    std::string message;
    ads.ShowRewardVideo(nullptr, [&](const FailedEventArgs& a) { message = a.Message.value_or(""); });
    sandbox->WaitIdle();   // the failure callback runs at once on the sandbox's thread
    EXPECT_EQ(message, "sandbox: rewarded video failed to show");
    EXPECT_TRUE(log.Contains("HandleRewardVideoFailed event received with message: sandbox: rewarded video failed"));
}

TEST_F(AdsControllerTest, DemoAdModeSimulatesTheVideo) {
    client->appInfo["demoAd"] = "y";
    config.rewardVideo.load = AnswerMode::Fail;   // nothing loaded: demo mode answers anyway
    AdsController& ads = StartAds();
    EXPECT_TRUE(ads.IsRewardVideoLoaded());
    int rewards = 0, closes = 0, failures = 0;
    ads.OnRewardVideoAdClosed = [&] { ++closes; };
    ads.ShowRewardVideo([&](int) { ++rewards; }, [&](const FailedEventArgs&) { ++failures; });
    Advance(0.05);
    EXPECT_EQ(rewards, 0);
    Advance(0.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 0);
    Advance(0.5);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(AdsControllerTest, InterstitialAndFullScreenCloseAtOnceWhenNotShown) {
    config.interstitial.load = AnswerMode::Fail;
    AdsController& ads = StartAds();
    int closes = 0, clicks = 0;
    ads.ShowInterstitial([&] { ++closes; }, [&] { ++clicks; });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(clicks, 0);

    // A loaded full-screen ad calls its close callback when the ad closes (on the SDK's thread).
    int fullClosed = 0, hookClosed = 0;
    ads.OnFullScreenAdClosed = [&] { ++hookClosed; };
    ads.ShowFullScreen([&] { ++fullClosed; });
    sandbox->WaitIdle();
    EXPECT_EQ(fullClosed, 1);
    EXPECT_EQ(hookClosed, 1);
}

TEST_F(AdsControllerTest, RemovedAdsStayRemovedAcrossALaunch) {
    AdsController& ads = StartAds();
    ads.RemoveAds();
    EXPECT_EQ(engine::Prefs::GetInt(AdsController::kNoAdsKey), 1);
    int closes = 0;
    ads.ShowInterstitial([&] { ++closes; });
    ads.ShowFullScreen([&] { ++closes; });
    EXPECT_EQ(closes, 2);
    int rewards = 0;
    ads.ShowRewardVideo([&](int) { ++rewards; });
    Settle();
    EXPECT_EQ(rewards, 1);   // rewarded videos remain

    // The next launch makes no banner, interstitial or full-screen unit, and loads nothing.
    scene.Destroy(ads.gameObject());
    scene.RunFrame(1.0 / 60);
    AdsController& next = StartAds();
    EXPECT_TRUE(next.IsAdRemoved());
    EXPECT_FALSE(next.banner || next.interstitial || next.fullscreen);
    ASSERT_TRUE(next.rewardVideo);
    EXPECT_FALSE(next.rewardVideo->IsLoaded());
    EXPECT_NO_THROW(next.ShowBanner());
}

TEST_F(AdsControllerTest, RequestRoutinesWaitTheirDelayInRealTime) {
    AdsController& ads = StartAds();
    ads.banner.reset();
    ads.StartRoutine(ads.CRRequestBanner(0));
    EXPECT_TRUE(ads.banner);   // in the step it starts

    ads.interstitial.reset();
    scene.time().SetTimeScale(0);
    ads.StartRoutine(ads.CRRequestInterstitial(0.2f));
    Advance(0.15);
    EXPECT_FALSE(ads.interstitial);
    Advance(0.1);
    EXPECT_TRUE(ads.interstitial);
}

}  // namespace
