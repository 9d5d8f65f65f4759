#pragma once
// The single object through which the game reaches the publishing SDK for everything that is
// not an ad unit. It owns one platform client (or none), forwards every operation to it and
// re-raises the client's nine events as its own, with itself as sender and the very same
// argument record. Without a client every operation answers a fixed default and reports nothing.
//
// Threads: operations on the main thread; events are raised synchronously on the thread the
// client raises them on (a Java thread on Android). Subscribing is safe at any time (SdkEvent).
// Errors of the client propagate to the caller unchanged.
#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/common/ISdkProxyClient.h"

namespace Pivra::Api {

class SdkProxy {
public:
    /// The facade, built on first use from PivraClientFactory::SdkProxy() (read once). It lives
    /// until the process ends. Main thread; the first read needs the platform to be ready.
    static SdkProxy& Instance();

    /// A facade over `client` (absent: no client). Instance() is the one the game uses.
    explicit SdkProxy(std::shared_ptr<Common::ISdkProxyClient> client);
    ~SdkProxy();
    SdkProxy(const SdkProxy&) = delete;
    SdkProxy& operator=(const SdkProxy&) = delete;

    /// The platform client, absent when the factory gave none.
    const std::shared_ptr<Common::ISdkProxyClient>& client() const { return client_; }

    SdkEvent<EventArgs> OnPaySuccess;          ///< a payment completed
    SdkEvent<FailedEventArgs> OnPayFailure;    ///< a payment failed (Code, Message from the SDK)
    SdkEvent<EventArgs> OnPayCanceled;         ///< the user cancelled a payment
    SdkEvent<Reward> OnExcodeSuccess;          ///< an exchange code was accepted (Type: result text)
    SdkEvent<FailedEventArgs> OnExcodeFailure; ///< an exchange code was refused (Message only)
    SdkEvent<EventArgs> OnExcodeCanceled;      ///< the exchange-code flow was cancelled
    SdkEvent<EventArgs> OnExitConfirm;         ///< the user confirmed leaving in the exit dialog
    SdkEvent<EventArgs> OnExitCancel;          ///< the user dismissed the exit dialog
    SdkEvent<EventArgs> OnInitSuccess;         ///< the SDK reported successful initialisation

    // Defaults without a client are given per operation.
    void Init();                                       ///< nothing
    void OpenTerms();                                  ///< nothing
    void OpenPrivacy();                                ///< nothing
    Text GetConfig();                                  ///< ""
    Text GetAppInfo(const Text& k, const Text& defVal);///< defVal
    void OnMoreGames();                                ///< nothing
    Text GetChannel();                                 ///< ""
    Text GetAppName();                                 ///< ""
    Text GetPackageName();                             ///< ""
    Text GetVersionName();                             ///< ""
    std::int32_t GetVersionCode();                     ///< 0
    /// Exactly Pay(payId, "", payName, payPrice).
    void Pay(std::int32_t payId, const Text& payName, std::int32_t payPrice);
    void Pay(std::int32_t payId, const Text& payCode, const Text& payName, std::int32_t payPrice);  ///< nothing
    /// Exactly CheckPay(payId, "").
    void CheckPay(std::int32_t payId);
    void CheckPay(std::int32_t payId, const Text& payCode);  ///< nothing
    void Exit();                                       ///< nothing
    void ExCode();                                     ///< nothing
    void ExCode(const Text& code);                     ///< nothing
    PayPoint GetPayPoint(std::int32_t payId);          ///< a new empty PayPoint
    std::vector<PayPoint> GetPayPoints();              ///< empty
    void LogEvent(const Text& name, const Text& data); ///< nothing
    void ShowToast(const Text& msg, std::int32_t duration);  ///< nothing
    void SetFloatAdPosition(AdPosition position);      ///< nothing
    void ShowFloatAd(AdPosition position);             ///< nothing
    void HideFloatAd();                                ///< nothing
    bool IsStartFromGameCenter();                      ///< false
    void StartFromGameCenter();                        ///< nothing

private:
    static SdkProxy* instance;   ///< the facade behind Instance(), made on first use
    std::shared_ptr<Common::ISdkProxyClient> client_;
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace Pivra::Api
