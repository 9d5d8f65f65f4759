// SdkProxyController: subscriptions, callback slots, the hand-offs to the main thread, pay
// points and prices, app-information switches, analytics and the last-active time.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "sdk/utils/FakeSdk.h"

namespace {

using Pivra::Api::FailedEventArgs;
using Pivra::Utils::SdkProxyController;
using wgtest::Text;

class SdkProxyControllerTest : public wgtest::SdkScene {
protected:
    // Raises `raise` on a thread of its own, as the Android library reports, and waits for it.
    template <class Fn>
    static std::thread::id OnOtherThread(Fn raise) {
        std::thread::id id;
        std::thread t([&] {
            id = std::this_thread::get_id();
            raise();
        });
        t.join();
        return id;
    }
};

TEST_F(SdkProxyControllerTest, InitializeSubscribesOnceWhoeverCallsFirst) {
    controller->Initialize();   // the purchase service asks before the controller has started
    EXPECT_TRUE(controller->IsInitialized());
    scene.RunFrame(1.0 / 60);   // Start calls it again
    EXPECT_TRUE(controller->IsStart());
    // A count of two would mean that each outcome is handled twice, for example one payment
    // granting two rewards.
    for (std::size_t n : {facade.OnPaySuccess.SubscriberCount(), facade.OnPayFailure.SubscriberCount(),
                          facade.OnPayCanceled.SubscriberCount(), facade.OnExcodeSuccess.SubscriberCount(),
                          facade.OnExcodeFailure.SubscriberCount(), facade.OnExcodeCanceled.SubscriberCount(),
                          facade.OnExitConfirm.SubscriberCount(), facade.OnExitCancel.SubscriberCount(),
                          facade.OnInitSuccess.SubscriberCount()})
        EXPECT_EQ(n, 1u);
    EXPECT_EQ(client->Count("Init"), 0u);   // Initialize does not initialise the SDK itself
}

TEST_F(SdkProxyControllerTest, PaySuccessRunsOnTheMainThreadAfterATenthOfRealTimeEvenAtTimeScaleZero) {
    scene.RunFrame(1.0 / 60);
    // With game time stopped, only a delay counted in real time can end.
    scene.time().SetTimeScale(0);
    engine::LogCapture log;
    int successes = 0;
    std::thread::id ranOn;
    controller->Pay(3, "knife_3d_vip_599", "VIP", 5, [&] { ++successes; ranOn = std::this_thread::get_id(); },
                    nullptr, nullptr);
    EXPECT_EQ(client->Calls().back(), R"(Pay 3 "knife_3d_vip_599" "VIP" 5)");
    EXPECT_TRUE(controller->IsPayPending());

    OnOtherThread([&] { client->RaisePlain(client->paySuccess); });
    EXPECT_TRUE(log.Contains("HandlePaySuccess"));
    // Five frames, about 0.083 s, stay short of the tenth; the three that follow bring the total
    // to about 0.133 s.
    Advance(0.08);
    EXPECT_EQ(successes, 0);   // not before 0.1 s of real time
    Advance(0.05);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(controller->IsPayPending());

    // The slot was emptied: a second success calls nothing.
    OnOtherThread([&] { client->RaisePlain(client->paySuccess); });
    // Longer than the delay, so a second callback would have had time to run.
    Advance(0.2);
    EXPECT_EQ(successes, 1);

    // Without a platform client no outcome can come, so a payment is never left pending.
    Pivra::Api::SdkProxy none(nullptr);
    controller->UseFacade(&none);
    controller->Pay(3, "knife_3d_vip_599", "VIP", 5, nullptr, nullptr, nullptr);
    EXPECT_FALSE(controller->IsPayPending());
    // The empty facade is a local of this test, while the controller lives until the fixture is
    // torn down, so the fixture's facade is put back first.
    controller->UseFacade(&facade);
}

TEST_F(SdkProxyControllerTest, FailureCarriesTheSdkRecordAndLeavesTheOtherSlots) {
    scene.RunFrame(1.0 / 60);
    engine::LogCapture log;
    FailedEventArgs seen;
    int cancels = 0, successes = 0;
    controller->Pay(
        1, "Remove Ads", 1, [&] { ++successes; }, [&](const FailedEventArgs& a) { seen = a; }, [&] { ++cancels; });
    EXPECT_EQ(client->Calls().back(), R"(Pay 1 "" "Remove Ads" 1)");   // the short form has no code
    // Only the failure is raised, so the cancel callback given to Pay stays in its slot for the
    // next step.
    OnOtherThread([&] { client->RaiseFailure(client->payFailure, 7, "declined"); });
    Advance(0.15);
    EXPECT_EQ(seen.Code, 7);
    EXPECT_EQ(seen.Message, Text("declined"));
    EXPECT_TRUE(log.Contains("HandlePayFailed declined"));
    // Cancel is called at once, on the thread that raised it, from the slot the Pay filled.
    std::thread::id ranOn;
    // CheckPay takes no cancel callback and must leave that slot alone; the cancel below therefore
    // reaches the one from Pay.
    controller->CheckPay(1, [&] { ++successes; }, nullptr);
    EXPECT_EQ(client->Calls().back(), R"(CheckPay 1 "")");
    const std::thread::id raiser = OnOtherThread([&] {
        client->RaisePlain(client->payCanceled);
        ranOn = std::this_thread::get_id();
    });
    // No frame has run since the raise, so the cancel didn't go through the delayed hand-off that
    // success and failure use.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(ranOn, raiser);
    EXPECT_EQ(successes, 0);
}

TEST_F(SdkProxyControllerTest, ExchangeCodes) {
    scene.RunFrame(1.0 / 60);
    // An empty code is sent as the request without a code, not as a code of empty text.
    controller->Excode("", nullptr, nullptr, nullptr);
    controller->Excode("GIFT-1", nullptr, nullptr, nullptr);
    EXPECT_EQ(client->Calls(), (std::vector<std::string>{"ExCode", R"(ExCode "GIFT-1")"}));

    // Whether the text parses decides which callback runs. Valid JSON without an award, even an
    // array or null, still counts as success and passes a null award. Text that can't be parsed,
    // absent text and nesting too deep for the parser count as failure.
    struct Case {
        const char* name;
        Text result;
        const char* award;       // the award's JSON, or nullptr when the failure callback runs
    } cases[] = {
        {"award object", R"({"award":{"coin":100},"id":9})", R"({"coin":100})"},
        {"award number", R"({"award":5})", "5"},
        {"no award", R"({"other":1})", "null"},
        {"JSON null", "null", "null"},
        {"an array", "[1,2]", "null"},
        {"not JSON", "award=100", nullptr},
        {"absent", std::nullopt, nullptr},
        {"deeply nested", std::string(100000, '['), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker no award can produce: a null award is dumped as "null", so the two can be told
        // apart.
        std::string award = "(none)";
        bool failed = false;
        controller->Excode(
            "X", [&](const engine::JsonValue& a) { award = a.Dump(); }, [&](const FailedEventArgs&) { failed = true; },
            nullptr);
        OnOtherThread([&] { client->RaiseExcodeSuccess(c.result); });
        Advance(0.15);
        if (c.award) {
            EXPECT_EQ(award, c.award);
            EXPECT_FALSE(failed);
        } else {
            EXPECT_TRUE(failed);
            EXPECT_EQ(award, "(none)");
        }
    }
    int cancels = 0;
    controller->Excode("X", nullptr, nullptr, [&] { ++cancels; });
    client->RaisePlain(client->excodeCanceled);
    // The first cancel emptied the slot, so this one finds nothing to call.
    client->RaisePlain(client->excodeCanceled);
    EXPECT_EQ(cancels, 1);
}

TEST_F(SdkProxyControllerTest, ExitConfirmWithoutCallbackQuitsAndCancelCallsBack) {
    scene.RunFrame(1.0 / 60);
    controller->Exit();
    EXPECT_EQ(client->Calls().back(), "Exit");
    OnOtherThread([&] { client->RaisePlain(client->exitConfirm); });
    // Quitting waits for the same tenth of a second as a payment: three frames are too few, and
    // the six after them are enough.
    Advance(0.05);
    EXPECT_FALSE(platform.quitRequested());
    Advance(0.1);
    EXPECT_TRUE(platform.quitRequested());
    // Cleared so that the last check shows a confirm callback replacing the quit, not an old
    // request.
    platform.ClearQuitRequest();

    int confirms = 0, cancels = 0;
    controller->Exit([&] { ++confirms; }, [&] { ++cancels; });
    client->RaisePlain(client->exitCancel);
    EXPECT_EQ(cancels, 1);
    // The cancel before it emptied only its own slot, so the confirm callback is still there to
    // run.
    client->RaisePlain(client->exitConfirm);
    Advance(0.15);
    EXPECT_EQ(confirms, 1);
    EXPECT_FALSE(platform.quitRequested());
}

TEST_F(SdkProxyControllerTest, InitSuccessIsRaisedAtOnce) {
    scene.RunFrame(1.0 / 60);
    int raised = 0;
    // Counts a raise only when the controller itself is the sender; an event passed on with the
    // client as sender would leave the count at 0.
    controller->OnInitSuccess.Subscribe([&](Pivra::Api::Sender s, const auto&) { raised += s == controller; });
    client->RaisePlain(client->initSuccess);
    EXPECT_EQ(raised, 1);
}

TEST_F(SdkProxyControllerTest, PayPointsAndPrices) {
    // Points 2 and 3 share a code but not a price, which shows below whether a lookup goes by id
    // or by code.
    client->payPoints = {wgtest::FakeSdkClient::Point(1, "remove_ads_199", 199, 1.99f, "去除广告"),
                         wgtest::FakeSdkClient::Point(2, "knife_3d_vip_599", 600, 5.99f, "VIP"),
                         wgtest::FakeSdkClient::Point(3, "knife_3d_vip_599", 650, 6.5f, "VIP again"),
                         wgtest::FakeSdkClient::Point(4, "pack", 99, 0.99f, "Pack"),
                         wgtest::FakeSdkClient::Point(5, "big", 1200, 12, "Big")};
    EXPECT_EQ(controller->GetPayPoint(std::string("knife_3d_vip_599")).id, 2);   // the first with that code
    // Codes are compared with case, so the capital K finds nothing and gives an empty point
    // instead of an error.
    const Pivra::Api::PayPoint none = controller->GetPayPoint(std::string("Knife_3d_vip_599"));
    EXPECT_EQ(none.id, 0);
    EXPECT_FALSE(none.code.has_value());
    EXPECT_EQ(controller->GetPayPoint(1)["code"].AsString(), "remove_ads_199");
    // Id 3 leads to its code, and the first point with that code is number 2.
    EXPECT_EQ(controller->GetPayPointById(3).id, 2);
    EXPECT_EQ(controller->GetPayPointById(42).id, 0);

    engine::LogCapture log;
    // The price is in hundredths and the remainder is dropped: 650 gives 6, 99 gives 0, and an
    // unknown id gives 0. For point 2, 600 gives 6, where cutting its localized 5.99 would give 5.
    // Point 3 uses its own 650, as the log line confirms, although the lookup by id answers with
    // point 2.
    const std::vector<std::pair<int, std::string>> prices{{2, "6元"}, {3, "6元"}, {4, "0元"}, {5, "12元"}, {42, "0元"}};
    for (const auto& [id, text] : prices)
        EXPECT_EQ(controller->FormatPrice(id), text) << id;
    EXPECT_TRUE(log.Contains("FormatPrice payId=3, price=650"));
}

TEST_F(SdkProxyControllerTest, AppInformationAndChannelSwitchesCompareExactly) {
    // Each switch has its own accepted text: "true" turns on help but not demo, and "y" turns on
    // demoAd. Case and spaces count, so "TRUE" and "true " are off, as are empty and missing
    // values.
    client->appInfo = {{"cadpa", "TRUE"}, {"demo", "true"}, {"demoAd", "y"}, {"help", "true"}, {"privacy", "true "},
                       {"lang", "zh"}, {"iap", ""}};
    EXPECT_FALSE(controller->IsCADPA());
    EXPECT_FALSE(controller->IsDemo());
    EXPECT_TRUE(controller->IsDemoAd());
    EXPECT_TRUE(controller->IsHelp());
    EXPECT_FALSE(controller->IsPrivacy());
    EXPECT_FALSE(controller->IsIAP());
    EXPECT_FALSE(controller->IsMore());   // missing
    EXPECT_EQ(controller->Lang(), "zh");

    // The in-game banner is off for four named channels and on for everything else, empty and
    // absent included. Whole names are compared: cy and cy1 pass IsTranssion but cyGP doesn't, and
    // cy1 keeps its banner where cy has none.
    struct Channel {
        Text name;
        bool inGameBanner, transsion, oppo, vivo;
    } channels[] = {{"google", false, false, false, false}, {"cy", false, true, false, false},
                    {"cyGP", false, false, false, false},   {"apple", false, false, false, false},
                    {"cy1", true, true, false, false},      {"vivo", true, false, false, true},
                    {"oppo", true, false, true, false},     {"", true, false, false, false},
                    {std::nullopt, true, false, false, false}};
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.name.value_or("(absent)"));
        // Changed under a running controller, so the answers must come from the current channel
        // and not from one remembered earlier.
        client->channel = c.name;
        EXPECT_EQ(controller->IsInGameBannerAd(), c.inGameBanner);
        EXPECT_EQ(controller->IsTranssion(), c.transsion);
        EXPECT_EQ(controller->IsOppo(), c.oppo);
        EXPECT_EQ(controller->IsVivo(), c.vivo);
    }
}

TEST_F(SdkProxyControllerTest, LogEventWithDataSendsOneJsonObjectInOrder) {
    // The keys are not in alphabetical order, so sorting them would fail the check. The quote in
    // the last value must come out escaped in the JSON.
    const SdkProxyController::EventData data{{"stage", "12"}, {"mode", "Normal"}, {"quote", "a\"b"}};
    controller->LogEvent("run_end", data);
    controller->LogEvent("empty", SdkProxyController::EventData{});
    // No data is sent as an empty object, the same as empty data, and not as absent text.
    controller->LogEvent("absent", nullptr);
    EXPECT_EQ(client->Calls(), (std::vector<std::string>{R"(LogEvent "run_end" "{"stage":"12","mode":"Normal","quote":"a\"b"}")",
                                                         R"(LogEvent "empty" "{}")", R"(LogEvent "absent" "{}")"}));
}

TEST_F(SdkProxyControllerTest, LastActiveTimeIsWrittenOnPauseAfterStartAndOnQuit) {
    const std::string key = SdkProxyController::kLastTimeKey;
    // With nothing stored the last time is now, so the offline span is (nearly) zero.
    EXPECT_LT(std::chrono::abs(controller->GetOfflineTimeSpan()), std::chrono::seconds(1));
    // No frame has run yet, so the controller hasn't started and a pause must not write the time.
    scene.SendApplicationPause(true);   // not started yet
    EXPECT_FALSE(engine::Prefs::HasKey(key));
    scene.SendApplicationQuit();        // quitting writes whether or not it started
    EXPECT_TRUE(engine::Prefs::HasKey(key));
    // Clears what the quit wrote, so the checks below see only what resume and pause do.
    controller->RemoveLastTime();

    scene.RunFrame(1.0 / 60);
    // Coming back from a pause writes nothing; only going into one does.
    scene.SendApplicationPause(false);
    EXPECT_FALSE(engine::Prefs::HasKey(key));
    scene.SendApplicationPause(true);
    ASSERT_TRUE(engine::Prefs::HasKey(key));
    const auto stored = controller->GetLastTime();
    // File times count units of 100 ns, so 1e7 allows one second of difference, and the
    // 36,000,000,000 subtracted below is 3600 s.
    EXPECT_NEAR(static_cast<double>(stored), static_cast<double>(SdkProxyController::NowAsFileTime()), 1e7);
    // A file time an hour ago gives an hour offline; text that is not a number reads as now.
    engine::Prefs::SetString(key, std::to_string(SdkProxyController::NowAsFileTime() - 36'000'000'000LL));
    EXPECT_NEAR(std::chrono::duration<double>(controller->GetOfflineTimeSpan()).count(), 3600, 1);
    // A number followed by letters, one too large to hold and a lone sign are all refused whole;
    // reading "12abc" as 12 would give an offline time of centuries.
    for (const char* bad : {"", "12abc", "99999999999999999999999", "-"}) {
        engine::Prefs::SetString(key, bad);
        EXPECT_LT(std::chrono::abs(controller->GetOfflineTimeSpan()), std::chrono::seconds(1)) << bad;
    }
}

TEST_F(SdkProxyControllerTest, SecondControllerRemovesItselfAndActivityCallsDoNothingOffAndroid) {
    auto& second = scene.CreateObject("Second").AddComponent<SdkProxyController>();
    // The first controller stays the instance, so code that looks it up is not switched to one
    // about to disappear.
    EXPECT_EQ(SdkProxyController::Instance(), controller);
    EXPECT_TRUE(second.gameObject().destroyed());
    EXPECT_NO_THROW({
        controller->OpenPrivacy();
        controller->OpenTerms();
        controller->OpenHelp();
    });
    EXPECT_TRUE(client->Calls().empty());   // pages go to the activity, not the SDK
    // Runs a frame with the second controller marked destroyed, so its removal is exercised as
    // well.
    scene.RunFrame(1.0 / 60);
}

}  // namespace
