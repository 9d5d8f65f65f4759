#pragma once
// The Android implementation of the SDK client: every operation is a static call on the Java
// SDK class through the engine's Java bridge, and the Java side's listener calls become the nine
// client events. Pay ids travel as decimal text, prices and durations as Java int.
//
// Threads: operations on the main thread. Listener callbacks (the lower-case handlers) run on
// the Java thread that calls them and do all their work there: the pending-payment record in
// the preferences store (safe from any thread), building the record and raising the event.
// Errors of the bridge or the Java side propagate, except that GetConfig answers "{}".
#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "engine/java/JavaObject.h"
#include "engine/java/JavaPlayer.h"
#include "sdk/android/JavaSdk.h"
#include "sdk/common/SdkProxyClientEvents.h"

namespace Pivra::Android {

/// Thrown by GetVersionCode when the SDK's answer is not decimal 32-bit integer text.
class InvalidFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Api::Text;

class SdkProxyClient : public Common::SdkProxyClientEvents {
public:
    static constexpr const char* SdkProxyClassName = SdkClassName;
    /// The engine's Java player class, whose static field holds the current activity.
    static constexpr const char* PlayerClassName = engine::java::JavaPlayer::ClassName;

    /// Subscribes a do-nothing handler to each event, becomes the class-wide instance, reads
    /// the activity and creates the Java helper object. Throws engine::java::JavaError.
    SdkProxyClient();
    ~SdkProxyClient() override;

    /// The most recently constructed client still alive, or nullptr. Any thread.
    static SdkProxyClient* instance() { return instance_.load(std::memory_order_acquire); }

    void Init() override;
    /// "{}" on any failure of the Java call.
    Text GetConfig() override;
    Text GetChannel() override;
    /// Writes the pending-payment record ("payId", "payCode", "payName"), then calls "pay".
    void Pay(std::int32_t payId, const Text& payCode, const Text& payName, std::int32_t payPrice) override;
    void CheckPay(std::int32_t payId, const Text& payCode) override;
    void Exit() override;
    void ExCode() override;
    void ExCode(const Text& code) override;
    Api::PayPoint GetPayPoint(std::int32_t payId) override;
    std::vector<Api::PayPoint> GetPayPoints() override;
    void OpenTerms() override;
    void OpenPrivacy() override;
    /// `defVal` when the Java answer is null or empty.
    Text GetAppInfo(const Text& k, const Text& defVal) override;
    void OnMoreGames() override;
    Text GetAppName() override;
    Text GetPackageName() override;
    Text GetVersionName() override;
    /// Throws InvalidFormatError when the answer is not decimal integer text.
    std::int32_t GetVersionCode() override;
    void LogEvent(const Text& name, const Text& data) override;
    void ShowToast(const Text& msg, std::int32_t duration) override;
    /// The same call as ShowFloatAd(position).
    void SetFloatAdPosition(Api::AdPosition position) override;
    void ShowFloatAd(Api::AdPosition position) override;
    void HideFloatAd() override;
    bool IsStartFromGameCenter() override;
    void StartFromGameCenter() override;

    // Listener callbacks, called by the listener classes on the Java thread.
    void onPaySuccess();
    void onPayFailure(std::int32_t code, const Text& msg);
    void onPayCanceled();
    /// `json`'s toString becomes the Reward's Type; Amount is 0.
    void onExcodeSuccess(const engine::java::JavaObject& json);
    void onExcodeFailure(const Text& msg);
    void onExcodeCanceled();
    void onExitConfirm();
    void onExitCancel();
    void onInitSuccess();
    /// Ignored.
    void onInitFailure(std::int32_t code, const Text& msg);

    /// Parses decimal 32-bit integer text (sign allowed, surrounding blanks ignored); throws
    /// InvalidFormatError otherwise.
    static std::int32_t ParseVersionCode(const Text& text);

private:
    void ClearPendingPayment();

    static std::atomic<SdkProxyClient*> instance_;

    JavaSdk java_;
};

}  // namespace Pivra::Android
