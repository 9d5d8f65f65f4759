/*
 * Relays the game's requests to the SDK facade and routes the facade's outcomes back to the
 * callbacks stored with each request. A request fills its slots before it calls the facade; the
 * matching handler then either empties a slot at once or starts a routine that does so after a
 * short wait. Every subscription is recorded with a closure that undoes it, which lets the
 * controller change facade or shut down cleanly. The remaining methods forward queries, compare
 * app information with fixed strings, or keep the last-active time in preferences.
 */
#include "sdk/utils/SdkProxyController.h"

#include <fmt/format.h>

#include <charconv>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#if WG_SDK_ANDROID
#include "engine/java/JavaPlayer.h"
#endif
#include "engine/platform/PlatformServices.h"   // quitting off Android
#include "engine/storage/Prefs.h"
#include "sdk/PivraClientFactory.h"
#include "sdk/api/Reward.h"
#include "sdk/api/SdkProxy.h"
#include "sdk/utils/SingleInstance.h"

namespace Pivra::Utils {

using engine::JsonValue;
namespace Log = engine::Log;

SdkProxyController* SdkProxyController::instance_ = nullptr;

namespace {

// File time of the Unix epoch: 100-ns ticks from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;

// This is a runtime test on top of the compile-time one: a build that includes the Java bridge can
// still run with another backend, and must then avoid the Java calls.
bool OnAndroid() { return PivraClientFactory::Backend() == ClientBackend::Android; }

// Quits the application the way the platform does: through the Java player on Android, the
// app shell elsewhere.
void QuitApplication() {
#if WG_SDK_ANDROID
    if (OnAndroid()) {
        try {
            engine::java::JavaPlayer::Quit();
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
        // A failed Java quit is logged and ends here; it does not fall through to the app shell.
        return;
    }
#endif
    engine::PlatformServices::Current().Quit();
}

}  // namespace

SdkProxyController::SdkProxyController() = default;

// The subscribed handlers capture this object, so they have to be removed before it goes. After
// OnDestroy has run, the undo list is empty and the call does nothing more.
SdkProxyController::~SdkProxyController() {
    UnsubscribeAll();
    ReleaseSingleInstance(instance_, *this);
}

void SdkProxyController::Awake() { ClaimSingleInstance(instance_, *this); }

void SdkProxyController::Start() {
    // The splash routine suspends before its first action, so the subscriptions below are made
    // without waiting for the splash to be hidden.
    StartRoutine(CloseSplash());
    Initialize();
    isStart_ = true;
    IsTalkingData = false;
}

void SdkProxyController::OnDestroy() {
    UnsubscribeAll();
    ReleaseSingleInstance(instance_, *this);
}

void SdkProxyController::OnApplicationPause(bool paused) {
    // A pause before Start leaves the time stored by the previous session in place. Quitting has
    // no such condition.
    if (paused && isStart_) SetLastTime();
}

void SdkProxyController::OnApplicationQuit() { SetLastTime(); }

// Resolved on each call rather than cached, so a facade named through UseFacade serves the very
// next request.
Api::SdkProxy& SdkProxyController::Facade() { return facade_ ? *facade_ : Api::SdkProxy::Instance(); }

void SdkProxyController::UseFacade(Api::SdkProxy* facade) {
    // The pointer is replaced first so that Facade() below yields the new target. The undo
    // closures still refer to the old facade's events, so the old facade must be alive during this
    // call. Before initialization only the pointer changes, and Initialize later subscribes to
    // whatever it names.
    facade_ = facade;
    if (!isInitialized_) return;
    UnsubscribeAll();
    SubscribeAll(Facade());
}

void SdkProxyController::Initialize() {
    // The flag stays set even after UnsubscribeAll, so calling this again does not restore removed
    // subscriptions.
    if (isInitialized_) return;
    SubscribeAll(Facade());
    isInitialized_ = true;
}

void SdkProxyController::SubscribeAll(Api::SdkProxy& sdk) {
    subscribed_ = &sdk;
    // One generic lambda serves all the events although their argument types differ: `handler` is
    // a member pointer of the matching signature, and `a` takes its type from the event.
    auto on = [this](auto& event, auto handler) {
        auto token = event.Subscribe([this, handler](Api::Sender s, const auto& a) { (this->*handler)(s, a); });
        // `event` is a reference to a member of the facade, so this closure is valid for as long
        // as the facade lives, not just for this call. The token identifies the one subscription
        // to remove.
        unsubscribe_.push_back([&event, token] { event.Unsubscribe(token); });
    };
    on(sdk.OnExcodeSuccess, &SdkProxyController::HandleExcodeSuccess);
    on(sdk.OnExcodeFailure, &SdkProxyController::HandleExcodeFailure);
    on(sdk.OnExcodeCanceled, &SdkProxyController::HandleExcodeCanceled);
    on(sdk.OnExitConfirm, &SdkProxyController::HandleExitConfirm);
    on(sdk.OnExitCancel, &SdkProxyController::HandleExitCancel);
    on(sdk.OnPaySuccess, &SdkProxyController::HandlePaySuccess);
    on(sdk.OnPayFailure, &SdkProxyController::HandlePayFailed);
    on(sdk.OnPayCanceled, &SdkProxyController::HandlePayCanceled);
    on(sdk.OnInitSuccess, &SdkProxyController::HandleInitSuccess);
}

void SdkProxyController::UnsubscribeAll() {
    // Undo everything, then clear: a token is used once, and a repeated call finds nothing to do.
    for (auto& undo : unsubscribe_) undo();
    unsubscribe_.clear();
    subscribed_ = nullptr;
}

// --- payments ----------------------------------------------------------------------------

void SdkProxyController::Pay(std::int32_t id, const std::string& payName, std::int32_t payPrice, Callback onSuccess,
                             FailureCallback onFailure, Callback onCancel) {
    Pay(id, "", payName, payPrice, std::move(onSuccess), std::move(onFailure), std::move(onCancel));
}

void SdkProxyController::Pay(std::int32_t id, const std::string& payCode, const std::string& payName,
                             std::int32_t payPrice, Callback onSuccess, FailureCallback onFailure, Callback onCancel) {
    // The slots are filled before the facade is called because an outcome can arrive on another
    // thread, possibly before Pay returns. Empty callbacks are stored too, so nothing from an
    // earlier request remains to be called for this one.
    OnPaySuccess_.Store(std::move(onSuccess));
    OnPayFailure_.Store(std::move(onFailure));
    OnPayCanceled_.Store(std::move(onCancel));
    // Without a platform client no outcome will ever come, so nothing is left pending.
    Api::SdkProxy& sdk = Facade();
    // The flag is set before the request goes out. If it were set afterwards, an outcome raised
    // during the call would clear it first and the late store would leave it true with no outcome
    // to come. The release store pairs with the acquire load in IsPayPending.
    payPending_.store(sdk.client() != nullptr, std::memory_order_release);
    sdk.Pay(id, payCode, payName, payPrice);
}

void SdkProxyController::CheckPay(std::int32_t id, Callback onSuccess, FailureCallback onFailure) {
    CheckPay(id, "", std::move(onSuccess), std::move(onFailure));
}

void SdkProxyController::CheckPay(std::int32_t id, const std::string& payCode, Callback onSuccess,
                                  FailureCallback onFailure) {
    // These are the same two slots that Pay uses, so the latest request of either kind receives
    // the next success or failure. The pending flag is not raised here, although an outcome of the
    // check does clear it.
    OnPaySuccess_.Store(std::move(onSuccess));
    OnPayFailure_.Store(std::move(onFailure));
    Facade().CheckPay(id, payCode);
}

// --- pay points --------------------------------------------------------------------------

std::vector<Api::PayPoint> SdkProxyController::GetPayPoints() { return Facade().GetPayPoints(); }

Api::PayPoint SdkProxyController::GetPayPoint(const std::string& productId) {
    // The loop owns the returned vector until it ends, so moving the matching entry out costs no
    // copy and disturbs no shared list. Codes are compared exactly, and the first match wins over
    // later duplicates.
    for (Api::PayPoint& p : GetPayPoints())
        if (p.code == productId) return std::move(p);
    return {};
}

JsonValue SdkProxyController::GetPayPoint(std::int32_t id) {
    // The pay point is written to JSON text and read back, so callers get a generic value rather
    // than the typed struct. If that text does not parse, they receive JSON null.
    auto parsed = JsonValue::Parse(Facade().GetPayPoint(id).ToJsonString());
    if (!parsed) {
        Log::Warn(fmt::format("GetPayPoint {}: the pay point does not read back as JSON", id));
        return JsonValue::Null();
    }
    return std::move(parsed).value();
}

Api::PayPoint SdkProxyController::GetPayPointById(std::int32_t id) {
    // The lookup takes two steps: the id gives a pay point, and its code then selects an entry
    // from the full list. The result is therefore the list's entry, not the one found by id.
    const std::string code = GetPayPoint(id)["code"].AsString();
    for (Api::PayPoint& p : Facade().GetPayPoints())
        if (p.code == code) return std::move(p);
    return {};
}

std::string SdkProxyController::FormatPrice(std::int32_t id) {
    const Api::PayPoint point = Facade().GetPayPoint(id);
    Log::Info(fmt::format("FormatPrice payId={0}, price={1}", id, point.price));
    // The integer division drops the remainder instead of rounding: 650 shows as 6 and 99 shows as
    // 0.
    return fmt::format("{}元", point.price / 100);
}

// --- exchange codes, exit, pages ---------------------------------------------------------

void SdkProxyController::Excode(const std::string& code, AwardCallback onSuccess, FailureCallback onFailure,
                                Callback onCancel) {
    OnExcodeSuccess_.Store(std::move(onSuccess));
    OnExcodeFailure_.Store(std::move(onFailure));
    OnExcodeCanceled_.Store(std::move(onCancel));
    if (code.empty()) Facade().ExCode();
    else Facade().ExCode(code);
}

void SdkProxyController::Exit(Callback onConfirm, Callback onCancel) {
    // An empty confirm callback still replaces an older one. That matters because CRExitConfirm
    // quits the application when it finds the slot empty.
    OnExitConfirm_.Store(std::move(onConfirm));
    OnExitCancel_.Store(std::move(onCancel));
    Facade().Exit();
}

void SdkProxyController::OpenTerms() { CallAndroid("OpenTerms"); }
void SdkProxyController::OpenPrivacy() { CallAndroid("OpenPrivacy"); }
void SdkProxyController::OpenHelp() { CallAndroid("OpenHelp"); }
void SdkProxyController::OnMoreGames() { Facade().OnMoreGames(); }

// The parameter is marked as possibly unused because a build without the Java bridge compiles out
// the code that reads it.
void SdkProxyController::CallAndroid([[maybe_unused]] const std::string& method) {
    if (!OnAndroid()) return;
#if WG_SDK_ANDROID
    try {
        // The handles of the activity and the player class are released as they go out of scope.
        engine::java::JavaObject activity = engine::java::JavaPlayer::CurrentActivity();
        // A missing activity is turned into an exception so that it takes the same logging path as
        // a failed call, with the method's name in the message.
        if (activity.IsNull()) throw engine::java::JavaError("CallAndroid " + method + ": no current activity");
        activity.Call(method);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
#endif
}

// --- app and channel information ---------------------------------------------------------

Api::Text SdkProxyController::GetAppInfo(const std::string& k, const std::string& defVal) {
    return Facade().GetAppInfo(k, defVal);
}
Api::Text SdkProxyController::GetConfig() { return Facade().GetConfig(); }
Api::Text SdkProxyController::GetChannel() { return Facade().GetChannel(); }
Api::Text SdkProxyController::GetAppName() { return Facade().GetAppName(); }
Api::Text SdkProxyController::GetPackageName() { return Facade().GetPackageName(); }
Api::Text SdkProxyController::GetVersionName() { return Facade().GetVersionName(); }
std::int32_t SdkProxyController::GetVersionCode() { return Facade().GetVersionCode(); }
bool SdkProxyController::IsStartFromGameCenter() { return Facade().IsStartFromGameCenter(); }
void SdkProxyController::StartFromGameCenter() { Facade().StartFromGameCenter(); }

// The comparison is exact and case-sensitive, so "True" does not match "true". An absent text
// equals no string, and a missing key yields the default "", which matches none of the values used
// below.
bool SdkProxyController::AppInfoIs(const char* key, const char* value) { return GetAppInfo(key, "") == value; }

std::string SdkProxyController::Lang() { return GetAppInfo("lang", "").value_or(""); }
bool SdkProxyController::IsCADPA() { return AppInfoIs("cadpa", "true"); }
bool SdkProxyController::IsDemo() { return AppInfoIs("demo", "y"); }
bool SdkProxyController::IsDemoAd() { return AppInfoIs("demoAd", "y"); }
bool SdkProxyController::IsMoreAd() { return AppInfoIs("moreAd", "true"); }
bool SdkProxyController::IsRewardVideo() { return AppInfoIs("reward_video", "true"); }
bool SdkProxyController::IsAdFlag() { return AppInfoIs("ad_flag", "true"); }
bool SdkProxyController::IsIAP() { return AppInfoIs("iap", "true"); }
bool SdkProxyController::IsExcode() { return AppInfoIs("excode", "true"); }
bool SdkProxyController::IsHelp() { return AppInfoIs("help", "true"); }
bool SdkProxyController::IsPrivacy() { return AppInfoIs("privacy", "true"); }
bool SdkProxyController::IsProtocol() { return AppInfoIs("protocol", "true"); }
bool SdkProxyController::IsMore() { return AppInfoIs("more", "true"); }

bool SdkProxyController::IsOppo() { return GetChannel() == "oppo"; }
bool SdkProxyController::IsVivo() { return GetChannel() == "vivo"; }
bool SdkProxyController::IsTranssion() {
    // The channel is fetched once so that both comparisons judge the same answer.
    const Api::Text channel = GetChannel();
    return channel == "cy" || channel == "cy1";
}
bool SdkProxyController::IsInGameBannerAd() {
    // This is an exclusion list, so an unknown channel counts as true. "cy1" is not on it, so both
    // this method and IsTranssion are true for that channel.
    const std::string channel = GetChannel().value_or("");
    return channel != "google" && channel != "cy" && channel != "cyGP" && channel != "apple";
}

// --- analytics, toast, floating ad -------------------------------------------------------

void SdkProxyController::LogEvent(const std::string& name, const Api::Text& data) { Facade().LogEvent(name, data); }

void SdkProxyController::LogEvent(const std::string& name, const EventData* data) {
    JsonValue object = JsonValue::Object();
    if (data)
        for (const auto& [key, value] : *data) object.Set(key, JsonValue(value));
    // Wrapping the dump in Api::Text selects the overload that forwards to the facade. With no
    // data the object has no members, so an event still carries valid JSON.
    LogEvent(name, Api::Text(object.Dump()));
}

void SdkProxyController::OnTDChargeRequest(const std::string&, const std::string&, double, const std::string&) {}
void SdkProxyController::OnTDChargeSuccess(const std::string&) {}

void SdkProxyController::ShowToast(const std::string& msg, std::int32_t duration) { Facade().ShowToast(msg, duration); }
void SdkProxyController::SetFloatAdPosition(Api::AdPosition position) { Facade().SetFloatAdPosition(position); }

// --- last-active time --------------------------------------------------------------------

SdkProxyController::FileTime SdkProxyController::NowAsFileTime() {
    // The system clock counts from the Unix epoch; the cast cuts its reading to whole 100 ns
    // ticks, and the constant moves the origin to 1601. One second after the Unix epoch gives
    // 10000000 + 116444736000000000 = 116444736010000000.
    const auto sinceUnix = std::chrono::duration_cast<TimeSpan>(std::chrono::system_clock::now().time_since_epoch());
    return sinceUnix.count() + kUnixEpochAsFileTime;
}

void SdkProxyController::SetLastTime() { engine::Prefs::SetString(kLastTimeKey, std::to_string(NowAsFileTime())); }

SdkProxyController::FileTime SdkProxyController::GetLastTime() {
    // With nothing stored, answering with the current time makes the offline span come out at
    // about zero instead of centuries.
    if (!engine::Prefs::HasKey(kLastTimeKey)) return NowAsFileTime();
    const std::string text = engine::Prefs::GetString(kLastTimeKey);
    FileTime value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be one integer: "123x" is rejected although its leading digits parse.
    // The log shows at most 40 characters of the bad value.
    if (error != std::errc() || end != text.data() + text.size()) {
        Log::Warn(fmt::format("GetLastTime: \"{}\" is not a file time; using now", text.substr(0, 40)));
        return NowAsFileTime();
    }
    return value;
}

void SdkProxyController::RemoveLastTime() { engine::Prefs::DeleteKey(kLastTimeKey); }

SdkProxyController::TimeSpan SdkProxyController::GetOfflineTimeSpan() {
    // Both moments are taken in the same local frame, so the zone offset cancels out.
    return TimeSpan(NowAsFileTime() - GetLastTime());
}

// --- outcome handlers --------------------------------------------------------------------

void SdkProxyController::HandlePaySuccess(Api::Sender, const std::shared_ptr<const Api::EventArgs>&) {
    Log::Info("HandlePaySuccess");
    // Neither the slot nor the pending flag is touched here. Both wait for the routine, so
    // IsPayPending stays true through the hand-off delay and a new purchase is still refused.
    StartRoutine(CRPaySuccess(this));
}

void SdkProxyController::HandlePayFailed(Api::Sender, const std::shared_ptr<const Api::FailedEventArgs>& args) {
    // The arguments may be null, and so may the message inside them; either case logs an empty
    // text.
    Log::Info("HandlePayFailed " + (args ? args->Message.value_or("") : std::string()));
    StartRoutine(CRPayFailure(this, args));
}

void SdkProxyController::HandlePayCanceled(Api::Sender, const std::shared_ptr<const Api::EventArgs>&) {
    Log::Info("HandlePayCanceled");
    // The order matters: take the callback, clear the flag, then call. The callback may start
    // another payment, which stores new callbacks and raises the flag again; clearing after the
    // call would wipe out that new state.
    Callback cancel = OnPayCanceled_.Take();
    payPending_.store(false, std::memory_order_release);
    if (cancel) cancel();
}

void SdkProxyController::HandleExcodeSuccess(Api::Sender, const std::shared_ptr<const Api::Reward>& args) {
    Log::Info("HandleExcodeSuccess");
    // The reward's Type member carries the result as JSON text. Null arguments or an absent Type
    // become an empty text and go through the same parse.
    const std::string text = args && args->Type ? *args->Type : std::string();
    auto parsed = JsonValue::Parse(text);
    if (!parsed) {
        // A result we cannot read is still an outcome: the caller hears of it as a failure.
        Log::Warn("HandleExcodeSuccess: the result is not JSON: " + parsed.error());
        auto failure = std::make_shared<Api::FailedEventArgs>();
        failure->Message = "exchange code result is not JSON";
        StartRoutine(CRExcodeFailure(this, std::move(failure)));
        return;
    }
    // The award is passed by value because `parsed` is gone by the time the routine resumes.
    StartRoutine(CRExcodeSuccess(this, (*parsed)["award"]));
}

void SdkProxyController::HandleExcodeFailure(Api::Sender, const std::shared_ptr<const Api::FailedEventArgs>& args) {
    StartRoutine(CRExcodeFailure(this, args));
}

void SdkProxyController::HandleExcodeCanceled(Api::Sender, const std::shared_ptr<const Api::EventArgs>&) {
    OnExcodeCanceled_.TakeAndCall();
}

void SdkProxyController::HandleExitConfirm(Api::Sender, const std::shared_ptr<const Api::EventArgs>&) {
    Log::Info("HandleExitConfirm");
    StartRoutine(CRExitConfirm(this));
}

void SdkProxyController::HandleExitCancel(Api::Sender, const std::shared_ptr<const Api::EventArgs>&) {
    Log::Info("HandleExitCancel");
    OnExitCancel_.TakeAndCall();
}

void SdkProxyController::HandleInitSuccess(Api::Sender, const std::shared_ptr<const Api::EventArgs>&) {
    Log::Info("HandleInitSuccess");
    // The facade's event is raised again as the controller's own, so listeners such as GameConfig
    // depend only on the controller and keep their subscriptions when UseFacade switches the
    // facade behind it.
    if (OnInitSuccess.HasSubscribers()) OnInitSuccess.Raise(this, Api::EventArgs::Empty());
}

// --- routines ----------------------------------------------------------------------------

engine::Routine SdkProxyController::CloseSplash() {
    co_await engine::WaitRealSeconds{kHandOffSeconds};
    CallAndroid("HideSplash");
}

// The routine holds a plain pointer and resumes later, so the controller must still exist when the
// wait ends.
engine::Routine SdkProxyController::CRPaySuccess(SdkProxyController* self) {
    co_await engine::WaitRealSeconds{kHandOffSeconds};
    // The slot is read after the wait, so the callback called is the one stored at that moment. As
    // in the cancel handler, the flag is cleared before the call so that the callback can begin a
    // new payment.
    Callback success = self->OnPaySuccess_.Take();
    self->payPending_.store(false, std::memory_order_release);
    if (success) success();
}

// The arguments are taken by value so that the coroutine frame shares ownership of them. A
// reference could dangle once the event's handler has returned, well before the wait is over.
engine::Routine SdkProxyController::CRPayFailure(SdkProxyController* self,
                                                 std::shared_ptr<const Api::FailedEventArgs> args) {
    co_await engine::WaitRealSeconds{kHandOffSeconds};
    FailureCallback failure = self->OnPayFailure_.Take();
    self->payPending_.store(false, std::memory_order_release);
    // A null argument is replaced by a default-constructed one, so the callback can rely on
    // receiving a valid object.
    if (failure) failure(args ? *args : Api::FailedEventArgs());
}

engine::Routine SdkProxyController::CRExcodeSuccess(SdkProxyController* self, JsonValue award) {
    co_await engine::WaitRealSeconds{kHandOffSeconds};
    // The award lives in this routine's frame, so the callback's reference is good only during the
    // call; a callback that needs it later must copy it.
    self->OnExcodeSuccess_.TakeAndCall(award);
}

engine::Routine SdkProxyController::CRExcodeFailure(SdkProxyController* self,
                                                    std::shared_ptr<const Api::FailedEventArgs> args) {
    co_await engine::WaitRealSeconds{kHandOffSeconds};
    // Both a failure reported by the SDK and an unreadable success result arrive here, so the
    // caller handles them through one callback.
    self->OnExcodeFailure_.TakeAndCall(args ? *args : Api::FailedEventArgs());
}

engine::Routine SdkProxyController::CRExitConfirm(SdkProxyController* self) {
    co_await engine::WaitRealSeconds{kHandOffSeconds};
    // TakeAndCall reports whether the slot held a callback. If it did, leaving the application is
    // up to that callback; if not, the controller quits by itself.
    if (!self->OnExitConfirm_.TakeAndCall()) QuitApplication();
}

}  // namespace Pivra::Utils
