#include <functional>

#include "sdk/android/StandIn.h"
#include "sdk/api/BannerAd.h"
#include "sdk/api/FullScreenAd.h"
#include "sdk/api/InterstitialAd.h"
#include "sdk/api/RewardVideoAd.h"

using namespace Pivra;
using Api::AdPosition;
using Api::Text;
using engine::Prefs;
using wgtest::AndroidSdk;
using wgtest::Record;

namespace {
using AdUnits = AndroidSdk;
}

TEST_F(AdUnits, BannerLoadsAtItsConstructionPosition) {
    Api::BannerAd banner(AdPosition::Bottom, std::nullopt);
    banner.LoadAd();
    EXPECT_EQ(standIn.LastCall(), "loadBannerAd(A,BOTTOM,OnAdListener)");
    // The position given to ShowAd counts for that call only. The next load still sends BOTTOM,
    // although both this call and the public field have named other places by then.
    banner.ShowAd(AdPosition::TopLeft);
    EXPECT_EQ(standIn.LastCall(), "showBannerAd(A,TOPLEFT)");
    banner.position = AdPosition::Center;   // does not reach the client
    banner.LoadAd();
    EXPECT_EQ(standIn.LastCall(), "loadBannerAd(A,BOTTOM,OnAdListener)");
    Api::BannerAd none(AdPosition::NONE, "unit-1");
    none.ShowAd(AdPosition::BottomCenter);
    EXPECT_EQ(standIn.LastCall(), "showBannerAd(A,BOTTOMCENTER)");
    // NONE is sent as a position of its own rather than being left out, and the BOTTOMCENTER of
    // the show before it is not remembered. The unit id "unit-1" does not appear in the call.
    none.LoadAd();
    EXPECT_EQ(standIn.LastCall(), "loadBannerAd(A,NONE,OnAdListener)");
}

TEST_F(AdUnits, OperationsMakeTheirJavaCalls) {
    Api::BannerAd banner(AdPosition::Top, std::nullopt);
    Api::InterstitialAd interstitial(std::nullopt);
    Api::FullScreenAd fullScreen(std::nullopt);
    Api::RewardVideoAd reward(std::nullopt);
    // The lambdas hold the units by reference and run only in the loop below, so the units must
    // outlive the table. Neighbouring entries expect different texts, so an operation that made no
    // call would be caught by the text left from the entry before it.
    struct Case { std::function<void()> call; const char* expected; };
    const Case cases[] = {
        {[&] { banner.ShowAd(); }, "showBannerAd(A)"},
        {[&] { banner.HideAd(); }, "hideBannerAd(A)"},
        {[&] { banner.Destroy(); }, "destroyBannerAd(A)"},
        {[&] { banner.IsLoaded(); }, "isBannerAdLoaded(A)"},
        {[&] { interstitial.LoadAd(); }, "loadInterstitialAd(A,OnAdListener)"},
        {[&] { interstitial.ShowAd(); }, "showInterstitialAd(A)"},
        {[&] { interstitial.IsLoaded(); }, "isInterstitialAdLoaded(A)"},
        {[&] { interstitial.Destroy(); }, "destroyInterstitialAd(A)"},
        {[&] { fullScreen.LoadAd(); }, "loadFullScreenAd(A,OnAdListener)"},
        {[&] { fullScreen.ShowAd(); }, "showFullScreenAd(A)"},
        {[&] { fullScreen.IsLoaded(); }, "isFullScreenAdLoaded(A)"},
        {[&] { fullScreen.Destroy(); }, "destroyFullScreenAd(A)"},
        {[&] { reward.LoadAd(); }, "loadRewardVideoAd(A,OnAdListener)"},
        {[&] { reward.ShowAd(); }, "showRewardVideoAd(A)"},
        {[&] { reward.IsLoaded(); }, "isRewardVideoAdLoaded(A)"},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(standIn.LastCall(), c.expected);
    }
    // The log is emptied so that the next check speaks for SetUserId alone: setting the id makes
    // no Java call by itself.
    standIn.ClearCalls();
    reward.SetUserId("player-1");
    EXPECT_TRUE(standIn.Calls().empty());
    // The table looked only at the call text. Here the Java answer is set to true to show that
    // IsLoaded returns it.
    standIn.Answer("isRewardVideoAdLoaded", true);
    EXPECT_TRUE(reward.IsLoaded());
}

// The amount of the first reward is kept in the "r_amount" preference and reported for later
// rewards too, while the type is taken fresh from each callback. With coin 10 and then gem 20, the
// second event says gem but still 10.
TEST_F(AdUnits, RewardAmountIsStickyFromTheFirstReward) {
    Api::RewardVideoAd unit(std::nullopt);
    auto rewards = Record(unit.OnAdRewarded);
    unit.LoadAd();
    standIn.Fire("rewardVideo", "onAdRewarded", {"coin", 10.0f});
    standIn.Fire("rewardVideo", "onAdRewarded", {"gem", 20.0f});
    // Asserted rather than expected, because the lines below index into the recorded rewards.
    ASSERT_EQ(rewards->count(), 2u);
    EXPECT_EQ(rewards->at(0)->Amount, 10.0);
    EXPECT_EQ(rewards->at(1)->Amount, 10.0);
    EXPECT_EQ(rewards->at(1)->Type, Text("gem"));
    EXPECT_EQ(rewards->sender(0), &unit);

    // A negative stored amount counts as none stored, so the next reward's own 5 is reported and
    // written back in place of -1. The null type of that reward arrives as nullopt, not as an
    // empty text.
    Prefs::SetFloat("r_amount", -1.0f);
    standIn.Fire("rewardVideo", "onAdRewarded", {Text(), 5.0f});
    EXPECT_EQ(rewards->at(2)->Amount, 5.0);
    EXPECT_EQ(rewards->at(2)->Type, std::nullopt);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("r_amount"), 5.0f);
}

TEST_F(AdUnits, CallbacksRaiseTheKindsEvents) {
    // The same Java callbacks on each kind; only the interstitial turns onAdOpening into a click.
    Api::BannerAd banner(AdPosition::Top, std::nullopt);
    Api::InterstitialAd interstitial(std::nullopt);
    Api::FullScreenAd fullScreen(std::nullopt);
    Api::RewardVideoAd reward(std::nullopt);
    banner.LoadAd();
    interstitial.LoadAd();
    fullScreen.LoadAd();
    reward.LoadAd();
    auto bannerLoaded = Record(banner.OnAdLoaded);
    auto bannerFailed = Record(banner.OnAdFailed);
    auto bannerOpened = Record(banner.OnAdOpened);
    auto bannerLeft = Record(banner.OnAdLeavingApplication);
    auto clicked = Record(interstitial.OnAdClicked);
    auto interstitialOpened = Record(interstitial.OnAdOpened);
    auto fullOpened = Record(fullScreen.OnAdOpened);
    auto fullClosed = Record(fullScreen.OnAdClosed);
    auto rewardOpened = Record(reward.OnAdOpened);
    auto started = Record(reward.OnAdStarted);
    auto completed = Record(reward.OnAdCompleted);
    auto rewardClosed = Record(reward.OnAdClosed);

    // After one onAdOpening per kind the click count is 1 and the four OnAdOpened counts add up to
    // 0, so onAdOpening must not be mistaken for onAdOpened.
    for (const char* kind : {"banner", "interstitial", "fullScreen", "rewardVideo"}) standIn.Fire(kind, "onAdOpening");
    EXPECT_EQ(clicked->count(), 1u);
    EXPECT_EQ(bannerOpened->count() + interstitialOpened->count() + fullOpened->count() + rewardOpened->count(), 0u);

    standIn.Fire("banner", "onAdLoaded");
    standIn.Fire("banner", "onAdFailed", {"no fill"});
    standIn.Fire("banner", "onAdLeftApplication");
    standIn.Fire("banner", "onAdStarted");   // not a banner event: nothing
    EXPECT_EQ(bannerLoaded->count(), 1u);
    ASSERT_EQ(bannerFailed->count(), 1u);
    // The Java failure callback of an ad brings only a message, so the code is reported as 0.
    EXPECT_EQ(bannerFailed->at(0)->Code, 0);
    EXPECT_EQ(bannerFailed->at(0)->Message, Text("no fill"));
    EXPECT_EQ(bannerFailed->sender(0), &banner);
    EXPECT_EQ(bannerLeft->count(), 1u);

    standIn.Fire("fullScreen", "onAdOpened");
    standIn.Fire("fullScreen", "onAdClosed");
    EXPECT_EQ(fullOpened->count(), 1u);
    EXPECT_EQ(fullClosed->count(), 1u);

    // Four different callbacks are fired once each. A callback wired to a second event would push
    // one of the counts below to 2.
    for (const char* m : {"onAdOpened", "onAdStarted", "onAdCompleted", "onAdClosed"}) standIn.Fire("rewardVideo", m);
    EXPECT_EQ(rewardOpened->count(), 1u);
    EXPECT_EQ(started->count(), 1u);
    EXPECT_EQ(completed->count(), 1u);
    EXPECT_EQ(rewardClosed->count(), 1u);
}

TEST_F(AdUnits, WithoutClientsUnitsAnswerDefaults) {
    // Switched before the units are built, so that none of them can obtain a client.
    PivraClientFactory::UseNone();
    Api::BannerAd banner(AdPosition::Top, std::nullopt);
    Api::InterstitialAd interstitial(std::nullopt);
    Api::FullScreenAd fullScreen(std::nullopt);
    Api::RewardVideoAd reward(std::nullopt);
    banner.LoadAd();
    banner.ShowAd(AdPosition::Bottom);
    interstitial.ShowAd();
    fullScreen.Destroy();
    reward.ShowAd();
    EXPECT_FALSE(banner.IsLoaded() || interstitial.IsLoaded() || fullScreen.IsLoaded() || reward.IsLoaded());
    EXPECT_TRUE(standIn.Calls().empty());
}
