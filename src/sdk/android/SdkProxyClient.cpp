/*
 * Carries out SDK operations as static Java calls and turns the listeners' callbacks into events.
 * Operations that expect an answer pass a listener object; its result comes back through the
 * class-wide instance_ slot to a lower-case handler here, which raises the event. Pay also leaves
 * a record in the preferences, which the three pay handlers remove. The handlers use only the
 * events and the preferences, not java_, so they do not depend on the bridge objects being open.
 */
#include "sdk/android/SdkProxyClient.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/storage/Prefs.h"
#include "sdk/android/SdkProxyListeners.h"

namespace Pivra::Android {

using engine::Prefs;
using engine::java::JavaError;
using engine::java::JavaObject;

// One slot for the whole process: a new client overwrites it, and a client clears it only if it
// still holds that client. With A built before B, destroying A leaves B registered.
std::atomic<SdkProxyClient*> SdkProxyClient::instance_{nullptr};

namespace {

// The Java side takes pay ids as strings, so 7 travels as "7".
std::string PayIdText(std::int32_t payId) { return std::to_string(payId); }

// A pay point object of the Java side read into a record; null gives the empty record.
Api::PayPoint ReadPayPoint(const JavaObject& p) {
    Api::PayPoint r;
    // Without this return, the getters below would be called on a null object.
    if (p.IsNull()) return r;
    r.id = p.Call<std::int32_t>("getId");
    r.code = p.Call<Text>("getCode");
    r.name = p.Call<Text>("getName");
    r.price = p.Call<std::int32_t>("getPrice");
    r.localizedPrice = p.Call<float>("getLocalizedPrice");
    r.localizedPriceString = p.Call<Text>("getLocalizedPriceString");
    r.isoCurrencyCode = p.Call<Text>("getIsoCurrencyCode");
    r.desc = p.Call<Text>("getDesc");
    r.localizedName = p.Call<Text>("getLocalizedName");
    r.localizedDesc = p.Call<Text>("getLocalizedDesc");
    return r;
}

}  // namespace

SdkProxyClient::SdkProxyClient() {
    // The subscriptions come before the client is published, so a callback arriving right after
    // the store already finds a handler on each event.
    SubscribeNothing(onPaySuccess_);
    SubscribeNothing(onPayFailure_);
    SubscribeNothing(onPayCanceled_);
    SubscribeNothing(onExcodeSuccess_);
    SubscribeNothing(onExcodeFailure_);
    SubscribeNothing(onExcodeCanceled_);
    SubscribeNothing(onExitConfirm_);
    SubscribeNothing(onExitCancel_);
    SubscribeNothing(onInitSuccess_);
    // The release store pairs with the acquire load in instance(): a Java thread that sees the
    // pointer also sees the subscriptions made above.
    instance_.store(this, std::memory_order_release);
    try {
        java_ = JavaSdk::Open();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the slot has to be cleared
        // here or it would keep pointing at a dead object. The exchange needs a modifiable copy of
        // this, since on failure it writes the slot's current value there.
        SdkProxyClient* self = this;
        instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
        throw;
    }
}

SdkProxyClient::~SdkProxyClient() {
    // A plain store of nullptr would unregister a newer client that has taken the slot.
    SdkProxyClient* self = this;
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void SdkProxyClient::Init() { java_.CallWithActivity("init"); }

Text SdkProxyClient::GetConfig() {
    try {
        // A null answer is returned as it is; only a JavaError is replaced by the empty JSON
        // object.
        return java_.sdkClass.CallStatic<Text>("getConfig");
    } catch (const JavaError&) {
        return Text("{}");
    }
}

Text SdkProxyClient::GetChannel() { return java_.sdkClass.CallStatic<Text>("getChannel"); }

void SdkProxyClient::Pay(std::int32_t payId, const Text& payCode, const Text& payName, std::int32_t payPrice) {
    // Written before the Java call, so that a result arriving while the call still runs finds the
    // record to remove. A null code or name is stored as "", while Java receives the original
    // value.
    Prefs::SetInt("payId", payId);
    Prefs::SetString("payCode", payCode.value_or(""));
    Prefs::SetString("payName", payName.value_or(""));
    OnPayListener listener;
    java_.CallWithActivity("pay", PayIdText(payId), payCode, payName, payPrice, listener.object());
}

void SdkProxyClient::CheckPay(std::int32_t payId, const Text& payCode) {
    // Uses the same listener as Pay, so the outcome arrives as a pay event, but writes no pending
    // record.
    OnPayListener listener;
    java_.CallWithActivity("check_pay", PayIdText(payId), payCode, listener.object());
}

void SdkProxyClient::Exit() {
    OnExitListener listener;
    java_.CallWithActivity("onExit", listener.object());
}

void SdkProxyClient::ExCode() {
    OnExcodeListener listener;
    java_.CallWithActivity("excode", listener.object());
}

void SdkProxyClient::ExCode(const Text& code) {
    OnExcodeListener listener;
    java_.CallWithActivity("excode", code, listener.object());
}

Api::PayPoint SdkProxyClient::GetPayPoint(std::int32_t payId) {
    return ReadPayPoint(java_.sdkClass.CallStatic<JavaObject>("getPayPoint", {PayIdText(payId)}));
}

std::vector<Api::PayPoint> SdkProxyClient::GetPayPoints() {
    std::vector<Api::PayPoint> out;
    JavaObject array = java_.sdkClass.CallStatic<JavaObject>("getPayPoints");
    // A null element becomes an empty record instead of being skipped, which keeps the result in
    // step with the Java array.
    for (const JavaObject& p : array.Elements()) out.push_back(ReadPayPoint(p));
    return out;
}

void SdkProxyClient::OpenTerms() { java_.CallWithActivity("openTerms"); }
void SdkProxyClient::OpenPrivacy() { java_.CallWithActivity("openPrivacy"); }

Text SdkProxyClient::GetAppInfo(const Text& k, const Text& defVal) {
    Text value = java_.sdkClass.CallStatic<Text>("getAppInfo", {".", k});
    return value && !value->empty() ? value : defVal;
}

void SdkProxyClient::OnMoreGames() { java_.CallWithActivity("onMoreGame"); }
Text SdkProxyClient::GetAppName() { return java_.sdkClass.CallStatic<Text>("getAppName"); }
Text SdkProxyClient::GetPackageName() { return java_.sdkClass.CallStatic<Text>("getPackageName"); }
Text SdkProxyClient::GetVersionName() { return java_.sdkClass.CallStatic<Text>("getAppVersionName"); }

std::int32_t SdkProxyClient::GetVersionCode() {
    return ParseVersionCode(java_.sdkClass.CallStatic<Text>("getAppVersionCode"));
}

// Trims blanks and one leading plus, then requires the rest to be a number to its last character.
// " +42 " gives 42; "1.2" stops at the dot and throws; "2147483648" is out of range and throws.
std::int32_t SdkProxyClient::ParseVersionCode(const Text& text) {
    if (!text) throw InvalidFormatError("version code is absent, expected decimal integer text");
    std::string_view s = *text;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // std::from_chars accepts a leading minus but not a plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    // Three separate failures: nothing left after trimming, no number or one out of range, and
    // characters left over after the number.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw InvalidFormatError(fmt::format("version code \"{}\" is not a decimal 32-bit integer", *text));
    return value;
}

void SdkProxyClient::LogEvent(const Text& name, const Text& data) { java_.sdkClass.CallStatic("logEvent", {name, data}); }

void SdkProxyClient::ShowToast(const Text& msg, std::int32_t duration) {
    java_.CallWithActivity("showToast", msg, duration);
}

void SdkProxyClient::SetFloatAdPosition(Api::AdPosition position) { ShowFloatAd(position); }

void SdkProxyClient::ShowFloatAd(Api::AdPosition position) {
    // Sends the enum's numeric value, not the Java position object that banners use, so
    // renumbering AdPosition would change what Java receives.
    java_.CallWithActivity("showFloatAd", static_cast<std::int32_t>(position));
}

void SdkProxyClient::HideFloatAd() { java_.CallWithActivity("hideFloatAd"); }
bool SdkProxyClient::IsStartFromGameCenter() { return java_.sdkClass.CallStatic<bool>("isStartFromGameCenter"); }
void SdkProxyClient::StartFromGameCenter() { java_.CallWithActivity("startFromGameCenter"); }

void SdkProxyClient::ClearPendingPayment() {
    // "payId" marks whether a record exists, since Pay writes it together with the other two keys.
    // Without it nothing is deleted.
    if (!Prefs::HasKey("payId")) return;
    Prefs::DeleteKey("payId");
    Prefs::DeleteKey("payCode");
    Prefs::DeleteKey("payName");
}

void SdkProxyClient::onPaySuccess() {
    // Clearing comes before raising in all three pay handlers: an event handler may start a new
    // Pay, whose fresh record would otherwise be deleted.
    ClearPendingPayment();
    onPaySuccess_.Raise(this, Api::EventArgs::Empty());
}

void SdkProxyClient::onPayFailure(std::int32_t code, const Text& msg) {
    ClearPendingPayment();
    auto args = std::make_shared<Api::FailedEventArgs>();
    args->Code = code;
    args->Message = msg;
    onPayFailure_.Raise(this, args);
}

void SdkProxyClient::onPayCanceled() {
    ClearPendingPayment();
    onPayCanceled_.Raise(this, Api::EventArgs::Empty());
}

void SdkProxyClient::onExcodeSuccess(const JavaObject& json) {
    auto reward = std::make_shared<Api::Reward>();
    // A null object gives a null Type, and the event is still raised.
    reward->Type = json.IsNull() ? Text() : json.Call<Text>("toString");
    reward->Amount = 0;
    onExcodeSuccess_.Raise(this, reward);
}

void SdkProxyClient::onExcodeFailure(const Text& msg) {
    auto args = std::make_shared<Api::FailedEventArgs>();
    args->Message = msg;
    onExcodeFailure_.Raise(this, args);
}

void SdkProxyClient::onExcodeCanceled() { onExcodeCanceled_.Raise(this, Api::EventArgs::Empty()); }
void SdkProxyClient::onExitConfirm() { onExitConfirm_.Raise(this, Api::EventArgs::Empty()); }
void SdkProxyClient::onExitCancel() { onExitCancel_.Raise(this, Api::EventArgs::Empty()); }
void SdkProxyClient::onInitSuccess() { onInitSuccess_.Raise(this, Api::EventArgs::Empty()); }
// The init listener needs this target for onInitFailure; no event is raised.
void SdkProxyClient::onInitFailure(std::int32_t, const Text&) {}

}  // namespace Pivra::Android
