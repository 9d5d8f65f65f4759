#pragma once
// The platform client behind the SDK facade: payments, exchange codes, the exit dialog, app and
// channel information, the remote configuration and small SDK services. Operations are called
// on the main thread; events are raised on whatever thread the platform reports on.
#include <cstdint>
#include <vector>

#include "sdk/api/AdPosition.h"
#include "sdk/api/FailedEventArgs.h"
#include "sdk/api/PayPoint.h"
#include "sdk/api/Reward.h"
#include "sdk/api/SdkEvent.h"

namespace Pivra::Common {

using Api::Text;

class ISdkProxyClient {
public:
    virtual ~ISdkProxyClient() = default;

    // The nine outcome events (subscribe and unsubscribe through the event).
    virtual Api::SdkEvent<Api::EventArgs>& OnPaySuccess() = 0;
    virtual Api::SdkEvent<Api::FailedEventArgs>& OnPayFailure() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnPayCanceled() = 0;
    virtual Api::SdkEvent<Api::Reward>& OnExcodeSuccess() = 0;
    virtual Api::SdkEvent<Api::FailedEventArgs>& OnExcodeFailure() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnExcodeCanceled() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnExitConfirm() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnExitCancel() = 0;
    virtual Api::SdkEvent<Api::EventArgs>& OnInitSuccess() = 0;

    virtual void Init() = 0;
    /// The remote configuration as JSON text.
    virtual Text GetConfig() = 0;
    virtual Text GetChannel() = 0;
    /// Starts a payment; the outcome arrives as OnPaySuccess, OnPayFailure or OnPayCanceled.
    virtual void Pay(std::int32_t payId, const Text& payCode, const Text& payName, std::int32_t payPrice) = 0;
    /// Asks for a payment to be re-checked; the outcome arrives on the three pay events.
    virtual void CheckPay(std::int32_t payId, const Text& payCode) = 0;
    /// Shows the exit dialog; the answer arrives as OnExitConfirm or OnExitCancel.
    virtual void Exit() = 0;
    /// Starts the exchange-code flow with the SDK's own code entry.
    virtual void ExCode() = 0;
    /// Redeems `code`; the outcome arrives on the three exchange-code events.
    virtual void ExCode(const Text& code) = 0;
    virtual Api::PayPoint GetPayPoint(std::int32_t payId) = 0;
    virtual std::vector<Api::PayPoint> GetPayPoints() = 0;
    virtual void OpenTerms() = 0;
    virtual void OpenPrivacy() = 0;
    /// The value of key `k` in the app information, `defVal` when there is none.
    virtual Text GetAppInfo(const Text& k, const Text& defVal) = 0;
    virtual void OnMoreGames() = 0;
    virtual Text GetAppName() = 0;
    virtual Text GetPackageName() = 0;
    virtual Text GetVersionName() = 0;
    virtual std::int32_t GetVersionCode() = 0;
    virtual void LogEvent(const Text& name, const Text& data) = 0;
    /// `duration` as the platform's toast takes it.
    virtual void ShowToast(const Text& msg, std::int32_t duration) = 0;
    virtual void SetFloatAdPosition(Api::AdPosition position) = 0;
    virtual void ShowFloatAd(Api::AdPosition position) = 0;
    virtual void HideFloatAd() = 0;
    virtual bool IsStartFromGameCenter() = 0;
    virtual void StartFromGameCenter() = 0;
};

}  // namespace Pivra::Common
