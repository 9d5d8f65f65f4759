#pragma once
// SdkProxyController: the scene component through which the game uses the publishing SDK for
// everything except ad units: payments and payment checks, exchange codes, the SDK's exit
// dialog, the splash screen, the terms, privacy, help and more-games pages, channel and app
// information, analytics events, the SDK's toast and floating ad position, and the time the
// player was last active.
//
// It subscribes once to the facade's nine outcome events and keeps, in callback slots, the
// callbacks that the latest request of each kind handed over; an outcome empties its own slot
// and calls what it held. Hand-offs:
//   - pay success and failure, exchange-code success and failure, exit confirm: the handler
//     (on the SDK's thread) logs and starts a routine; 0.1 s of real time later, on the main
//     thread, the routine calls the callback (a confirmed exit with no callback quits);
//   - pay, exchange-code and exit cancel, and init success: called at once on the thread that
//     raised the outcome.
//
// While a payment is pending (from Pay until any pay outcome arrives), IsPayPending() is true;
// the studio's purchase flow refuses a second purchase meanwhile, so that one payment's success
// can never grant another product.
//
// Single instance: the first controller to wake claims Instance() and survives scene loads; a
// later one removes its own object. Requests on the main thread; the handlers on any thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/storage/Json.h"       // JsonValue: exchange-code awards, pay points as JSON
#include "sdk/api/AdPosition.h"
#include "sdk/api/FailedEventArgs.h"
#include "sdk/api/PayPoint.h"
#include "sdk/api/Reward.h"
#include "sdk/api/SdkEvent.h"
#include "sdk/utils/CallbackSlot.h"

namespace Pivra::Api {
class SdkProxy;
}

namespace Pivra::Utils {

class SdkProxyController : public engine::Component {
public:
    using Callback = std::function<void()>;
    using FailureCallback = std::function<void(const Api::FailedEventArgs&)>;
    using AwardCallback = std::function<void(const engine::JsonValue& award)>;
    /// Analytics data: entries in the order they are sent.
    using EventData = std::vector<std::pair<std::string, std::string>>;
    /// A moment as a file time: 100-nanosecond intervals since 1601-01-01 00:00 UTC.
    using FileTime = std::int64_t;
    /// A span of file-time ticks (100 ns each).
    using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    /// Preferences key of the last-active time (decimal file time).
    static constexpr const char* kLastTimeKey = "__last_time__";
    /// Real seconds between an outcome and its callback on the main thread.
    static constexpr float kHandOffSeconds = 0.1f;

    /// The single live controller, or nullptr before one wakes.
    static SdkProxyController* Instance() { return instance_; }

    SdkProxyController();
    ~SdkProxyController() override;

    /// Names the facade this controller drives; nullptr (the default) means
    /// Api::SdkProxy::Instance(). Once initialized, the subscriptions move to the new facade.
    /// For hosts and tests that run more than one SDK backend in a process. `facade` must
    /// outlive the controller. Main thread.
    void UseFacade(Api::SdkProxy* facade);

    /// A pay id slot for callers; nothing here reads or writes it.
    std::int32_t payId = 0;
    /// Whether the TalkingData analytics service is in use; set false at start, read by nothing.
    bool IsTalkingData = false;
    /// TalkingData identifiers: settings of the deployment, read by nothing.
    std::string TalkingData_AppID;
    std::string TalkingData_ChannelID;
    /// Raised (at once, on the SDK's thread) when the SDK reports successful initialisation.
    Api::SdkEvent<Api::EventArgs> OnInitSuccess;

    /// True once the nine SDK events are subscribed.
    bool IsInitialized() const { return isInitialized_; }
    /// True once the controller has started (gates saving the last-active time on pause).
    bool IsStart() const { return isStart_; }
    /// True from a Pay until a pay outcome (success, failure or cancel, of that payment or of a
    /// CheckPay) arrives; never without a platform client, which reports no outcomes. Any thread.
    bool IsPayPending() const { return payPending_.load(std::memory_order_acquire); }

    void Awake() override;
    /// Starts hiding the splash (0.1 s of real time), Initialize(), marks the start.
    void Start() override;
    void OnDestroy() override;
    /// Pause (true) after the start writes the last-active time; resuming writes nothing.
    void OnApplicationPause(bool paused) override;
    /// Writes the last-active time.
    void OnApplicationQuit() override;

    /// Subscribes to the facade's nine events, once; a second call does nothing.
    void Initialize();

    // --- payments (outcome later through the callbacks) ---
    /// Exactly Pay(payId, "", payName, payPrice, ...).
    void Pay(std::int32_t payId, const std::string& payName, std::int32_t payPrice, Callback onSuccess,
             FailureCallback onFailure, Callback onCancel);
    /// Stores the three callbacks (absent ones included), then asks the facade to pay.
    void Pay(std::int32_t payId, const std::string& payCode, const std::string& payName, std::int32_t payPrice,
             Callback onSuccess, FailureCallback onFailure, Callback onCancel);
    /// Exactly CheckPay(payId, "", ...).
    void CheckPay(std::int32_t payId, Callback onSuccess, FailureCallback onFailure);
    /// Stores the success and failure callbacks (the cancel slot is left as it is), then asks
    /// the facade to check the payment.
    void CheckPay(std::int32_t payId, const std::string& payCode, Callback onSuccess, FailureCallback onFailure);

    // --- pay points ---
    std::vector<Api::PayPoint> GetPayPoints();
    /// The first pay point whose code equals `productId` exactly; a new empty one when none.
    Api::PayPoint GetPayPoint(const std::string& productId);
    /// The facade's pay point for `payId`, as JSON.
    engine::JsonValue GetPayPoint(std::int32_t payId);
    /// The pay point whose code is that of the facade's pay point `payId`; empty when none.
    Api::PayPoint GetPayPointById(std::int32_t payId);
    /// The price for display: price / 100 in whole units followed by "元" ("6元" for 600 and 650).
    std::string FormatPrice(std::int32_t payId);

    // --- exchange codes ---
    /// Stores the three callbacks, then asks the SDK to redeem `code` (empty: the SDK asks the
    /// user for one). The success callback receives the result's "award" member (null if none).
    void Excode(const std::string& code, AwardCallback onSuccess, FailureCallback onFailure, Callback onCancel);

    // --- exit ---
    /// Stores both callbacks (either may be empty), then opens the SDK's exit dialog.
    void Exit(Callback onConfirm = {}, Callback onCancel = {});

    // --- pages and Android activity calls ---
    void OpenTerms();
    void OpenPrivacy();
    void OpenHelp();
    void OnMoreGames();
    /// Calls the instance method `method` of the current Android activity, without arguments
    /// (the activity's methods the game calls take none). Does nothing off Android (and in a
    /// build without the Java bridge); a failure is caught and logged.
    void CallAndroid(const std::string& method);

    // --- app and channel information (asked afresh every time) ---
    Api::Text GetAppInfo(const std::string& k, const std::string& defVal);
    /// The remote configuration as JSON text.
    Api::Text GetConfig();
    Api::Text GetChannel();
    Api::Text GetAppName();
    Api::Text GetPackageName();
    Api::Text GetVersionName();
    std::int32_t GetVersionCode();
    bool IsStartFromGameCenter();
    void StartFromGameCenter();
    /// App information "lang" ("" when none).
    std::string Lang();
    bool IsCADPA();          ///< "cadpa" is "true"
    bool IsDemo();           ///< "demo" is "y"
    bool IsDemoAd();         ///< "demoAd" is "y"
    bool IsMoreAd();         ///< "moreAd" is "true"
    bool IsRewardVideo();    ///< "reward_video" is "true"
    bool IsAdFlag();         ///< "ad_flag" is "true"
    bool IsIAP();            ///< "iap" is "true"
    bool IsExcode();         ///< "excode" is "true"
    bool IsHelp();           ///< "help" is "true"
    bool IsPrivacy();        ///< "privacy" is "true"
    bool IsProtocol();       ///< "protocol" is "true"
    bool IsMore();           ///< "more" is "true"
    bool IsOppo();           ///< channel "oppo"
    bool IsVivo();           ///< channel "vivo"
    bool IsTranssion();      ///< channel "cy" or "cy1"
    /// False for the channels "google", "cy", "cyGP" and "apple"; true otherwise ("" included).
    bool IsInGameBannerAd();

    // --- analytics, toast, floating ad ---
    void LogEvent(const std::string& name, const Api::Text& data);
    /// Sends `data` as one compact JSON object of string members, in order ("{}" when absent).
    void LogEvent(const std::string& name, const EventData* data);
    void LogEvent(const std::string& name, const EventData& data) { LogEvent(name, &data); }
    /// Charge analytics hooks; they do nothing.
    void OnTDChargeRequest(const std::string& orderId, const std::string& iapId, double currencyAmount,
                           const std::string& currencyType);
    void OnTDChargeSuccess(const std::string& orderId);
    /// The SDK's own toast (the game's toast is Toast::ShowMessage).
    void ShowToast(const std::string& msg, std::int32_t duration);
    void SetFloatAdPosition(Api::AdPosition position);

    // --- last-active time ---
    /// Writes now, as a decimal file time, under "__last_time__".
    void SetLastTime();
    /// The stored file time; now when absent or unreadable.
    FileTime GetLastTime();
    void RemoveLastTime();
    /// Now minus GetLastTime() (positive when the stored moment is in the past).
    TimeSpan GetOfflineTimeSpan();
    /// The current time as a file time.
    static FileTime NowAsFileTime();

    // --- outcome handlers (subscribed by Initialize; any thread) ---
    void HandlePaySuccess(Api::Sender sender, const std::shared_ptr<const Api::EventArgs>& args);
    void HandlePayFailed(Api::Sender sender, const std::shared_ptr<const Api::FailedEventArgs>& args);
    void HandlePayCanceled(Api::Sender sender, const std::shared_ptr<const Api::EventArgs>& args);
    void HandleExcodeSuccess(Api::Sender sender, const std::shared_ptr<const Api::Reward>& args);
    void HandleExcodeFailure(Api::Sender sender, const std::shared_ptr<const Api::FailedEventArgs>& args);
    void HandleExcodeCanceled(Api::Sender sender, const std::shared_ptr<const Api::EventArgs>& args);
    void HandleExitConfirm(Api::Sender sender, const std::shared_ptr<const Api::EventArgs>& args);
    void HandleExitCancel(Api::Sender sender, const std::shared_ptr<const Api::EventArgs>& args);
    void HandleInitSuccess(Api::Sender sender, const std::shared_ptr<const Api::EventArgs>& args);

private:
    static SdkProxyController* instance_;

    Api::SdkProxy& Facade();
    bool AppInfoIs(const char* key, const char* value);
    void SubscribeAll(Api::SdkProxy& sdk);
    void UnsubscribeAll();

    engine::Routine CloseSplash();
    static engine::Routine CRPaySuccess(SdkProxyController* self);
    static engine::Routine CRPayFailure(SdkProxyController* self, std::shared_ptr<const Api::FailedEventArgs> args);
    static engine::Routine CRExcodeSuccess(SdkProxyController* self, engine::JsonValue award);
    static engine::Routine CRExcodeFailure(SdkProxyController* self, std::shared_ptr<const Api::FailedEventArgs> args);
    static engine::Routine CRExitConfirm(SdkProxyController* self);

    CallbackSlot<> OnExitConfirm_;
    CallbackSlot<> OnExitCancel_;
    CallbackSlot<> OnPaySuccess_;
    CallbackSlot<const Api::FailedEventArgs&> OnPayFailure_;
    CallbackSlot<> OnPayCanceled_;
    CallbackSlot<const engine::JsonValue&> OnExcodeSuccess_;
    CallbackSlot<const Api::FailedEventArgs&> OnExcodeFailure_;
    CallbackSlot<> OnExcodeCanceled_;

    Api::SdkProxy* facade_ = nullptr;
    bool isInitialized_ = false;
    bool isStart_ = false;
    std::atomic<bool> payPending_{false};
    Api::SdkProxy* subscribed_ = nullptr;   ///< the facade the handlers are subscribed to
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace Pivra::Utils
