#include <functional>

#include "engine/java/JavaObject.h"
#include "sdk/android/SdkProxyClient.h"
#include "sdk/android/SdkProxyListeners.h"
#include "sdk/api/SdkProxy.h"
#include "sdk/android/StandIn.h"

using namespace Pivra;
using Api::AdPosition;
using Api::Text;
using engine::Prefs;
using engine::java::JavaObject;
using engine::java::JavaValue;
using wgtest::AndroidSdk;
using wgtest::Record;

namespace {

// Gives each test a new client and an empty call log.
class SdkProxyClientTest : public AndroidSdk {
protected:
    void SetUp() override {
        AndroidSdk::SetUp();
        client = std::make_shared<Android::SdkProxyClient>();
        // Cleared last, after the client is built, so that a test sees only its own calls. The pay
        // point test depends on this when it reads the first entry of the log.
        standIn.ClearCalls();
    }
    // Tests also pass this pointer to a facade. Resetting it gives up the fixture's share, which
    // the last test needs in order to end with no live client.
    std::shared_ptr<Android::SdkProxyClient> client;
};

// Only the id and code vary. The fixed fields cover the awkward conversions in one object: a name
// with quotes, a null description, and texts outside ASCII.
JavaObject StandInPayPoint(const wgtest::StandIn& s, std::int32_t id, const char* code) {
    return s.script().CallStatic<JavaObject>(
        "payPoint", {id, code, "Name \"x\"", std::int32_t{599}, 5.99f, "¥5.99", "CNY", Text(), "名字", "说明"});
}

}  // namespace

TEST_F(SdkProxyClientTest, OperationsMakeTheirJavaCalls) {
    Api::SdkProxy facade(client);
    struct Case { std::function<void()> call; const char* expected; };
    // Numeric ids travel as text, so 12 becomes "12" and -3 becomes "-3". The facade calls that
    // give no code send an empty one, not null, whereas a null text in LogEvent stays null. Ad
    // positions go out as numbers, with NONE as -1, and SetFloatAdPosition makes the same Java
    // call as ShowFloatAd.
    const Case cases[] = {
        {[&] { client->Init(); }, "init(A)"},
        {[&] { client->Pay(12, "knife_3d_vip_599", "VIP", 600); }, R"(pay(A,"12","knife_3d_vip_599","VIP",600,OnPayListener))"},
        {[&] { facade.Pay(7, "Pack", 600); }, R"(pay(A,"7","","Pack",600,OnPayListener))"},
        {[&] { client->CheckPay(-3, "remove_ads_199"); }, R"(check_pay(A,"-3","remove_ads_199",OnPayListener))"},
        {[&] { facade.CheckPay(7); }, R"(check_pay(A,"7","",OnPayListener))"},
        {[&] { client->Exit(); }, "onExit(A,OnExitListener)"},
        {[&] { client->ExCode(); }, "excode(A,OnExcodeListener)"},
        {[&] { client->ExCode("CODE-1"); }, R"(excode(A,"CODE-1",OnExcodeListener))"},
        {[&] { client->OpenTerms(); }, "openTerms(A)"},
        {[&] { client->OpenPrivacy(); }, "openPrivacy(A)"},
        {[&] { client->OnMoreGames(); }, "onMoreGame(A)"},
        {[&] { client->GetAppInfo("demoAd", ""); }, R"(getAppInfo(".","demoAd"))"},
        {[&] { client->LogEvent("level", Text()); }, R"(logEvent("level",null))"},
        {[&] { client->ShowToast("hi", 1); }, R"(showToast(A,"hi",1))"},
        {[&] { client->SetFloatAdPosition(AdPosition::Bottom); }, "showFloatAd(A,1)"},
        {[&] { client->ShowFloatAd(AdPosition::BottomCenter); }, "showFloatAd(A,10)"},
        {[&] { client->ShowFloatAd(AdPosition::NONE); }, "showFloatAd(A,-1)"},
        {[&] { client->HideFloatAd(); }, "hideFloatAd(A)"},
        {[&] { client->StartFromGameCenter(); }, "startFromGameCenter(A)"},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(standIn.LastCall(), c.expected);
    }
}

TEST_F(SdkProxyClientTest, AnswersAreConverted) {
    // An empty or null answer gives way to the default: "" with default "n" yields "n", and null
    // with "dflt" yields "dflt". If the default is null as well, the result is null rather than an
    // empty text.
    struct AppInfoCase { JavaValue answer; Text defVal; Text expected; };
    const AppInfoCase appInfo[] = {
        {"y", "", "y"}, {"", "", ""}, {"", "n", "n"}, {Text(), "dflt", "dflt"}, {Text(), Text(), Text()},
    };
    for (const auto& c : appInfo) {
        standIn.Answer("getAppInfo", c.answer);
        EXPECT_EQ(client->GetAppInfo("demoAd", c.defVal), c.expected);
    }

    standIn.Answer("getConfig", R"({"pack":120})");
    EXPECT_EQ(client->GetConfig(), Text(R"({"pack":120})"));
    standIn.Answer("getChannel", Text());
    EXPECT_EQ(client->GetChannel(), std::nullopt);
    standIn.Answer("getAppName", "Whirlgrove");
    EXPECT_EQ(client->GetAppName(), Text("Whirlgrove"));
    standIn.Answer("isStartFromGameCenter", true);
    EXPECT_TRUE(client->IsStartFromGameCenter());

    // The version code arrives as text and is parsed. Spaces around the number and a leading sign
    // are accepted, up to the largest 32-bit value.
    struct VersionCase { const char* answer; std::int32_t expected; };
    for (const VersionCase c : {VersionCase{"42", 42}, {" 7 ", 7}, {"+3", 3}, {"-12", -12}, {"2147483647", 2147483647}}) {
        standIn.Answer("getAppVersionCode", c.answer);
        EXPECT_EQ(client->GetVersionCode(), c.expected) << c.answer;
    }
    // The whole text has to be one integer that fits: "12a" is not cut to 12, "1.5" is not
    // rounded, and 2147483648 is one above the limit.
    for (const char* bad : {"abc", "", "1.5", "12a", "2147483648"}) {
        standIn.Answer("getAppVersionCode", bad);
        EXPECT_THROW(client->GetVersionCode(), Android::InvalidFormatError) << bad;
    }
    // A null answer raises the same error as malformed text, so callers have a single type to
    // catch.
    standIn.Answer("getAppVersionCode", Text());
    EXPECT_THROW(client->GetVersionCode(), Android::InvalidFormatError);
}

// GetConfig turns a Java exception into "{}", which still parses as a JSON object. Other
// operations let the JavaError out, so their callers must be ready for it.
TEST_F(SdkProxyClientTest, GetConfigFailureGivesEmptyObjectOthersPropagate) {
    standIn.Fail("getConfig", "no config");
    EXPECT_EQ(client->GetConfig(), Text("{}"));
    standIn.Fail("getChannel", "no channel");
    // Written as try and catch because the message is checked too; FAIL is reached only if
    // GetChannel returns normally.
    try {
        client->GetChannel();
        FAIL() << "no error";
    } catch (const engine::java::JavaError& e) {
        EXPECT_EQ(e.javaMessage(), Text("no channel"));
    }
    // Through the facade the client's error reaches the caller unchanged.
    Api::SdkProxy facade(client);
    standIn.Fail("init", "init broke");
    EXPECT_THROW(facade.Init(), engine::java::JavaError);
    EXPECT_EQ(facade.GetConfig(), Text("{}"));
}

TEST_F(SdkProxyClientTest, PayPointsAreReadFromJavaObjects) {
    standIn.Answer("getPayPoint", StandInPayPoint(standIn, 3, "knife_3d_vip_599"));
    Api::PayPoint p = client->GetPayPoint(3);
    EXPECT_EQ(standIn.Calls().front(), R"(getPayPoint("3"))");
    EXPECT_EQ(p.id, 3);
    EXPECT_EQ(p.code, Text("knife_3d_vip_599"));
    EXPECT_EQ(p.name, Text("Name \"x\""));
    EXPECT_EQ(p.price, 599);
    EXPECT_FLOAT_EQ(p.localizedPrice, 5.99f);
    EXPECT_EQ(p.localizedPriceString, Text("¥5.99"));
    EXPECT_EQ(p.isoCurrencyCode, Text("CNY"));
    EXPECT_EQ(p.desc, std::nullopt);
    EXPECT_EQ(p.localizedName, Text("名字"));
    EXPECT_EQ(p.localizedDesc, Text("说明"));

    // A null object is not an error. It gives a default pay point whose id is 0, not the 99 that
    // was asked for, and whose code is unset.
    standIn.Answer("getPayPoint", nullptr);
    Api::PayPoint none = client->GetPayPoint(99);
    EXPECT_EQ(none.id, 0);
    EXPECT_EQ(none.code, std::nullopt);

    // The array has two slots and only the first is filled. The null slot becomes a default pay
    // point instead of being skipped, so the result keeps the size and indexes of the Java array.
    JavaObject array = standIn.script().CallStatic<JavaObject>("payPoints", {std::int32_t{2}});
    standIn.script().CallStatic("put", {array, std::int32_t{0}, StandInPayPoint(standIn, 5, "knife_pack_2_199")});
    standIn.Answer("getPayPoints", array);
    auto all = client->GetPayPoints();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].code, Text("knife_pack_2_199"));
    EXPECT_EQ(all[1].id, 0);
    EXPECT_EQ(all[1].code, std::nullopt);

    // A null array gives an empty list, not an error.
    standIn.Answer("getPayPoints", nullptr);
    EXPECT_TRUE(client->GetPayPoints().empty());
}

TEST_F(SdkProxyClientTest, PayWritesThePendingRecordAndEveryPayOutcomeClearsIt) {
    auto success = Record(client->OnPaySuccess());
    auto failure = Record(client->OnPayFailure());
    auto canceled = Record(client->OnPayCanceled());
    // Each outcome, after a Pay and after a CheckPay that follows a Pay.
    const char* outcomes[] = {"onPaySuccess", "onPayFailure", "onPayCanceled"};
    // Two passes over three outcomes make six payments, which is why each event has been raised
    // twice by the end.
    for (bool viaCheck : {false, true}) {
        for (const char* outcome : outcomes) {
            client->Pay(12, "knife_3d_vip_599", "VIP", 600);
            EXPECT_EQ(Prefs::GetInt("payId"), 12);
            EXPECT_EQ(Prefs::GetString("payCode"), "knife_3d_vip_599");
            EXPECT_EQ(Prefs::GetString("payName"), "VIP");
            // CheckPay must leave the record written by Pay in place, and the outcome that follows
            // it must still clear all three keys.
            if (viaCheck) client->CheckPay(12, "knife_3d_vip_599");
            // Failure is the only one of the three callbacks that takes arguments, a code and a
            // message.
            if (std::string(outcome) == "onPayFailure")
                standIn.Fire("pay", outcome, {std::int32_t{3}, "declined"});
            else
                standIn.Fire("pay", outcome);
            EXPECT_FALSE(Prefs::HasKey("payId")) << outcome;
            EXPECT_FALSE(Prefs::HasKey("payCode")) << outcome;
            EXPECT_FALSE(Prefs::HasKey("payName")) << outcome;
        }
    }
    EXPECT_EQ(success->count(), 2u);
    EXPECT_EQ(failure->count(), 2u);
    EXPECT_EQ(canceled->count(), 2u);
    EXPECT_EQ(failure->at(0)->Code, 3);
    EXPECT_EQ(failure->at(0)->Message, Text("declined"));
    // The sender is the client object itself, and a success carries no data beyond the empty
    // arguments.
    EXPECT_EQ(success->sender(0), client.get());
    EXPECT_EQ(success->at(0), Api::EventArgs::Empty());
}

TEST_F(SdkProxyClientTest, CheckPayWritesNoRecordAndOutcomesWithoutRecordTouchNothing) {
    // A payCode with no payId beside it. The outcome below would wipe it if the keys were cleared
    // without first looking for payId.
    Prefs::SetString("payCode", "left over");
    client->CheckPay(4, "");
    EXPECT_FALSE(Prefs::HasKey("payId"));
    auto failure = Record(client->OnPayFailure());
    // A negative code and a null message are passed on as they are, the message as nullopt.
    standIn.Fire("pay", "onPayFailure", {std::int32_t{-1}, Text()});
    ASSERT_EQ(failure->count(), 1u);
    EXPECT_EQ(failure->at(0)->Code, -1);
    EXPECT_EQ(failure->at(0)->Message, std::nullopt);
    // Without "payId" the store is left as it was.
    EXPECT_EQ(Prefs::GetString("payCode"), "left over");
}

TEST_F(SdkProxyClientTest, ExcodeExitAndInitOutcomes) {
    auto excodeOk = Record(client->OnExcodeSuccess());
    auto excodeBad = Record(client->OnExcodeFailure());
    auto excodeCancel = Record(client->OnExcodeCanceled());
    auto exitOk = Record(client->OnExitConfirm());
    auto exitCancel = Record(client->OnExitCancel());
    auto init = Record(client->OnInitSuccess());

    client->ExCode("GIFT");
    // The JSON text inside the Java result object ends up in Type, and Amount stays 0. The failure
    // after it has only a message, so its code is 0.
    standIn.Fire("excode", "onSuccess", {standIn.script().CallStatic<JavaObject>("excodeResult", {R"({"award":50})"})});
    standIn.Fire("excode", "onFailure", {"used"});
    standIn.Fire("excode", "onCanceled");
    ASSERT_EQ(excodeOk->count(), 1u);
    EXPECT_EQ(excodeOk->at(0)->Type, Text(R"({"award":50})"));
    EXPECT_EQ(excodeOk->at(0)->Amount, 0);
    ASSERT_EQ(excodeBad->count(), 1u);
    EXPECT_EQ(excodeBad->at(0)->Code, 0);
    EXPECT_EQ(excodeBad->at(0)->Message, Text("used"));
    EXPECT_EQ(excodeCancel->count(), 1u);

    client->Exit();
    standIn.Fire("exit", "onExitCancel");
    standIn.Fire("exit", "onExitConfirm");
    EXPECT_EQ(exitCancel->count(), 1u);
    EXPECT_EQ(exitOk->count(), 1u);
    // While a client exists, a confirmed exit only raises the event; quitting is left to the
    // subscribers.
    EXPECT_EQ(standIn.QuitCount(), 0);

    // No operation hands over an init listener; a Java object holding one reports through it.
    Android::OnInitListener listener;
    // Files the listener under "init", the name by which the Fire calls below find it.
    standIn.script().CallStatic("keep", {"init", listener.object()});
    // A failed init must not count as a success, so the recorder stays at 0 until onInitSuccess is
    // fired.
    standIn.Fire("init", "onInitFailure", {std::int32_t{5}, "offline"});
    EXPECT_EQ(init->count(), 0u);
    standIn.Fire("init", "onInitSuccess");
    EXPECT_EQ(init->count(), 1u);
}

TEST_F(SdkProxyClientTest, CallbacksGoToTheLatestClientAndAreDroppedWithoutOne) {
    client->Pay(1, "remove_ads_199", "Remove Ads", 199);
    client->Exit();
    auto first = Record(client->OnPaySuccess());
    // Building another client makes it the receiver from here on. The success of the first
    // client's payment is therefore raised on the second, and the first hears nothing.
    auto second = std::make_shared<Android::SdkProxyClient>();
    auto secondPay = Record(second->OnPaySuccess());
    standIn.Fire("pay", "onPaySuccess");
    EXPECT_EQ(first->count(), 0u);
    EXPECT_EQ(secondPay->count(), 1u);

    second.reset();
    client.reset();
    ASSERT_EQ(Android::SdkProxyClient::instance(), nullptr);
    // Planted by hand to show that a callback arriving without a client leaves the pending record
    // alone.
    Prefs::SetInt("payId", 1);
    standIn.Fire("pay", "onPaySuccess");
    EXPECT_TRUE(Prefs::HasKey("payId"));   // dropped: nobody cleared it
    standIn.Fire("exit", "onExitCancel");
    EXPECT_EQ(standIn.QuitCount(), 0);
    // With no client left to raise the event, a confirmed exit still quits the application, while
    // the cancel before it does nothing.
    standIn.Fire("exit", "onExitConfirm");
    EXPECT_EQ(standIn.QuitCount(), 1);
}
