/*
 * Tests the SdkProxy facade and the factory that supplies its client. A call on the facade goes
 * down to the client, and an event raised by the client comes back up through the facade's own
 * event with the facade as sender. A recording client stands at the lower end to make both
 * directions visible; a null client shows the default answers. The factory keeps its chosen
 * backend between tests, so tests that depend on it set it themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sdk/PivraClientFactory.h"
#if WG_SDK_ANDROID
#include "engine/java/JavaError.h"
#include "sdk/android/SdkProxyClient.h"
#endif
#include "sdk/api/RewardVideoAd.h"
#include "sdk/api/SdkProxy.h"

using namespace Pivra;
using Api::AdPosition;
using Api::Text;

namespace {

// A client that writes down each call it gets, so the facade's forwarding can be checked.
class RecordingClient : public Common::ISdkProxyClient {
public:
    // One line for each recorded operation, in call order. The tests compare the whole list, so an
    // extra, missing or reordered call shows up as well as a wrong argument.
    std::vector<std::string> calls;
    // Keeps a missing text apart from an empty one: no value is written as null, an empty string
    // as a pair of quotes. Without the quotes the two could be confused in the call log.
    static std::string T(const Text& t) { return t ? "\"" + *t + "\"" : "null"; }

    // The events live in the client, and tests raise them directly to play the part of the
    // backend.
    Api::SdkEvent<Api::EventArgs> paySuccess, payCanceled, excodeCanceled, exitConfirm, exitCancel, initSuccess;
    Api::SdkEvent<Api::FailedEventArgs> payFailure, excodeFailure;
    Api::SdkEvent<Api::Reward> excodeSuccess;

    // These accessors return references because subscribers must reach the very object a test
    // raises; a handler added to a copy would not be called.
    Api::SdkEvent<Api::EventArgs>& OnPaySuccess() override { return paySuccess; }
    Api::SdkEvent<Api::FailedEventArgs>& OnPayFailure() override { return payFailure; }
    Api::SdkEvent<Api::EventArgs>& OnPayCanceled() override { return payCanceled; }
    Api::SdkEvent<Api::Reward>& OnExcodeSuccess() override { return excodeSuccess; }
    Api::SdkEvent<Api::FailedEventArgs>& OnExcodeFailure() override { return excodeFailure; }
    Api::SdkEvent<Api::EventArgs>& OnExcodeCanceled() override { return excodeCanceled; }
    Api::SdkEvent<Api::EventArgs>& OnExitConfirm() override { return exitConfirm; }
    Api::SdkEvent<Api::EventArgs>& OnExitCancel() override { return exitCancel; }
    Api::SdkEvent<Api::EventArgs>& OnInitSuccess() override { return initSuccess; }

    void Init() override { calls.push_back("Init"); }
    // The getters give fixed answers that differ from the facade's defaults, such as 12 against 0
    // for the version code, so a forwarded answer can be told from a default one. They are not
    // written to the call log.
    Text GetConfig() override { return "{\"pack\":1}"; }
    Text GetChannel() override { return "vivo"; }
    void Pay(std::int32_t id, const Text& code, const Text& name, std::int32_t price) override {
        calls.push_back("Pay " + std::to_string(id) + " " + T(code) + " " + T(name) + " " + std::to_string(price));
    }
    void CheckPay(std::int32_t id, const Text& code) override {
        calls.push_back("CheckPay " + std::to_string(id) + " " + T(code));
    }
    void Exit() override { calls.push_back("Exit"); }
    // The two overloads leave different lines, so a call without a code cannot pass for one with a
    // missing code, which would read "ExCode null".
    void ExCode() override { calls.push_back("ExCode"); }
    void ExCode(const Text& code) override { calls.push_back("ExCode " + T(code)); }
    // Echoes the id in an otherwise new pay point, which shows that the argument arrived.
    Api::PayPoint GetPayPoint(std::int32_t id) override { Api::PayPoint p; p.id = id; return p; }
    std::vector<Api::PayPoint> GetPayPoints() override { return std::vector<Api::PayPoint>(2); }
    void OpenTerms() override { calls.push_back("OpenTerms"); }
    void OpenPrivacy() override { calls.push_back("OpenPrivacy"); }
    // Ignores the second argument on purpose: with a client present the answer must be the
    // client's own, not the caller's default.
    Text GetAppInfo(const Text& k, const Text&) override { return "info:" + k.value_or(""); }
    void OnMoreGames() override { calls.push_back("OnMoreGames"); }
    Text GetAppName() override { return "app"; }
    Text GetPackageName() override { return "pkg"; }
    Text GetVersionName() override { return "1.2"; }
    std::int32_t GetVersionCode() override { return 12; }
    void LogEvent(const Text& n, const Text& d) override { calls.push_back("LogEvent " + T(n) + " " + T(d)); }
    void ShowToast(const Text& m, std::int32_t d) override { calls.push_back("ShowToast " + T(m) + " " + std::to_string(d)); }
    // Positions are logged as numbers, so BottomCenter reads as 10.
    void SetFloatAdPosition(AdPosition p) override { calls.push_back("SetFloatAdPosition " + std::to_string(int(p))); }
    void ShowFloatAd(AdPosition p) override { calls.push_back("ShowFloatAd " + std::to_string(int(p))); }
    void HideFloatAd() override { calls.push_back("HideFloatAd"); }
    bool IsStartFromGameCenter() override { return true; }
    void StartFromGameCenter() override { calls.push_back("StartFromGameCenter"); }
};

}  // namespace

TEST(SdkProxy, WithoutClientAnswersDefaults) {
    Api::SdkProxy facade(nullptr);
    EXPECT_EQ(facade.GetConfig(), Text(""));
    EXPECT_EQ(facade.GetAppInfo("demoAd", "n"), Text("n"));
    // The caller's default comes back unchanged, and a missing default stays missing instead of
    // turning into an empty string.
    EXPECT_EQ(facade.GetAppInfo("demoAd", Text()), std::nullopt);
    // The four getters share one signature, so a single loop over member pointers covers them.
    for (auto get : {&Api::SdkProxy::GetChannel, &Api::SdkProxy::GetAppName, &Api::SdkProxy::GetPackageName,
                     &Api::SdkProxy::GetVersionName})
        EXPECT_EQ((facade.*get)(), Text(""));
    EXPECT_EQ(facade.GetVersionCode(), 0);
    EXPECT_FALSE(facade.IsStartFromGameCenter());
    // The requested id is not copied into the answer: asking for 7 gives a pay point with id 0 and
    // no code, which is how a caller sees that nothing was found.
    Api::PayPoint p = facade.GetPayPoint(7);
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.code, std::nullopt);
    EXPECT_TRUE(facade.GetPayPoints().empty());
    EXPECT_NO_THROW({
        facade.Init();
        facade.Pay(7, "n", 600);
        facade.CheckPay(7);
        facade.Exit();
        facade.ExCode();
        facade.ExCode("c");
        facade.ShowFloatAd(AdPosition::Top);
        facade.HideFloatAd();
    });
}

TEST(SdkProxy, ForwardsOperationsAndShortForms) {
    auto client = std::make_shared<RecordingClient>();
    Api::SdkProxy facade(client);
    // The short form has no code and must pass an empty one, not a missing one; the expected line
    // therefore holds a pair of quotes where null would otherwise stand. CheckPay(7) follows the
    // same rule.
    facade.Pay(7, "Pack", 600);
    facade.Pay(8, "code", "Name", 100);
    facade.CheckPay(7);
    facade.CheckPay(9, "c9");
    facade.ExCode();
    facade.ExCode("GIFT");
    // A missing detail text must reach the client as missing, unlike the code that the short forms
    // fill in.
    facade.LogEvent("e", Text());
    facade.ShowToast("hi", 2);
    facade.SetFloatAdPosition(AdPosition::Bottom);
    facade.ShowFloatAd(AdPosition::BottomCenter);
    EXPECT_EQ(client->calls, (std::vector<std::string>{
                                 R"(Pay 7 "" "Pack" 600)", R"(Pay 8 "code" "Name" 100)", R"(CheckPay 7 "")",
                                 R"(CheckPay 9 "c9")", "ExCode", R"(ExCode "GIFT")", R"(LogEvent "e" null)",
                                 R"(ShowToast "hi" 2)", "SetFloatAdPosition 1", "ShowFloatAd 10"}));
    EXPECT_EQ(facade.GetAppInfo("k", "d"), Text("info:k"));
    EXPECT_EQ(facade.GetVersionCode(), 12);
    EXPECT_EQ(facade.GetPayPoint(5).id, 5);
    EXPECT_EQ(facade.GetPayPoints().size(), 2u);
    EXPECT_TRUE(facade.IsStartFromGameCenter());
}

TEST(SdkProxy, ReRaisesClientEventsWithTheSameRecord) {
    auto client = std::make_shared<RecordingClient>();
    Api::SdkProxy facade(client);
    // No subscriber on the facade: the client's raise is dropped without error.
    EXPECT_NO_THROW(client->payFailure.Raise(client.get(), std::make_shared<Api::FailedEventArgs>()));

    const Api::FailedEventArgs* seen = nullptr;
    Api::Sender sender = nullptr;
    facade.OnPayFailure.Subscribe([&](Api::Sender s, const auto& a) { seen = a.get(); sender = s; });
    auto args = std::make_shared<Api::FailedEventArgs>();
    args->Code = 3;
    args->Message = "declined";
    client->payFailure.Raise(client.get(), args);
    // The pointers are compared, so the facade must hand on the same record rather than an equal
    // copy. The sender does change: subscribers of the facade see the facade, not the client
    // behind it.
    EXPECT_EQ(seen, args.get());
    EXPECT_EQ(sender, &facade);

    // Each of the nine events reaches its own facade event.
    int hits[9] = {};
    facade.OnPaySuccess.Subscribe([&](Api::Sender, const auto&) { ++hits[0]; });
    facade.OnPayCanceled.Subscribe([&](Api::Sender, const auto&) { ++hits[1]; });
    facade.OnExcodeSuccess.Subscribe([&](Api::Sender, const auto&) { ++hits[2]; });
    facade.OnExcodeFailure.Subscribe([&](Api::Sender, const auto&) { ++hits[3]; });
    facade.OnExcodeCanceled.Subscribe([&](Api::Sender, const auto&) { ++hits[4]; });
    facade.OnExitConfirm.Subscribe([&](Api::Sender, const auto&) { ++hits[5]; });
    facade.OnExitCancel.Subscribe([&](Api::Sender, const auto&) { ++hits[6]; });
    facade.OnInitSuccess.Subscribe([&](Api::Sender, const auto&) { ++hits[7]; });
    auto empty = Api::EventArgs::Empty();
    client->paySuccess.Raise(client.get(), empty);
    client->payCanceled.Raise(client.get(), empty);
    client->excodeSuccess.Raise(client.get(), std::make_shared<Api::Reward>());
    client->excodeFailure.Raise(client.get(), std::make_shared<Api::FailedEventArgs>());
    client->excodeCanceled.Raise(client.get(), empty);
    client->exitConfirm.Raise(client.get(), empty);
    client->exitCancel.Raise(client.get(), empty);
    client->initSuccess.Raise(client.get(), empty);
    // One raise for each event must give exactly one call: a lost forward leaves 0 and a doubled
    // one 2. The index is printed to tell which event failed.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(hits[i], 1) << i;
}

TEST(SdkProxy, InstanceIsOneFacadeAndFactoryPropertiesAreFresh) {
    // The backend is cleared before the first use of Instance() here, as the checks below expect a
    // facade without a client.
    PivraClientFactory::UseNone();
    Api::SdkProxy& a = Api::SdkProxy::Instance();
    EXPECT_EQ(&a, &Api::SdkProxy::Instance());
    EXPECT_EQ(a.client(), nullptr);
    EXPECT_EQ(a.GetConfig(), Text(""));
    EXPECT_EQ(PivraClientFactory::SdkProxy(), nullptr);
    EXPECT_EQ(PivraClientFactory::RewardVideoAd(), nullptr);
    Api::RewardVideoAd& video = Api::RewardVideoAd::Instance();
    EXPECT_EQ(&video, &Api::RewardVideoAd::Instance());
    EXPECT_EQ(video.adUnitId, std::nullopt);
    EXPECT_FALSE(video.IsLoaded());
}

#if WG_SDK_ANDROID
TEST(PivraClientFactory, AndroidClientsNeedARunningJavaVm) {
    // This binary starts no JVM: building an Android client is a clear error, not a crash.
    PivraClientFactory::UseAndroid();
    EXPECT_THROW(PivraClientFactory::SdkProxy(), engine::java::JavaError);
    EXPECT_THROW(PivraClientFactory::BannerAd(), engine::java::JavaError);
    // The failed construction must not leave a registered instance behind.
    EXPECT_EQ(Android::SdkProxyClient::instance(), nullptr);
    // The choice of backend outlives the test, so it is put back for those that follow.
    PivraClientFactory::UseNone();
}
#else
TEST(PivraClientFactory, WithoutTheJavaBridgeAndroidMeansNoClients) {
    PivraClientFactory::UseAndroid();
    // The request for Android falls back to no backend at all, so the factory properties answer
    // null instead of throwing.
    EXPECT_EQ(PivraClientFactory::Backend(), ClientBackend::None);
    EXPECT_EQ(PivraClientFactory::SdkProxy(), nullptr);
    EXPECT_EQ(PivraClientFactory::RewardVideoAd(), nullptr);
}
#endif
