#pragma once
// The desktop sandbox's SDK client: app information, the configuration and pay points come
// from the sandbox file; payments, payment checks, exchange codes and the exit dialog answer as
// the file says (asking the player through the presenter, or at once), and every outcome is
// raised on the sandbox's worker thread. Other requests are logged as "sandbox: ..." lines.
// Operations on the main thread.
#include <memory>

#include "sdk/common/ISdkProxyClient.h"
#include "sdk/desktop/Sandbox.h"

namespace Pivra::Desktop {

using Api::Text;

class SandboxSdkProxyClient : public Common::ISdkProxyClient,
                              public std::enable_shared_from_this<SandboxSdkProxyClient> {
public:
    explicit SandboxSdkProxyClient(std::shared_ptr<Sandbox> sandbox);

    Api::SdkEvent<Api::EventArgs>& OnPaySuccess() override { return onPaySuccess_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnPayFailure() override { return onPayFailure_; }
    Api::SdkEvent<Api::EventArgs>& OnPayCanceled() override { return onPayCanceled_; }
    Api::SdkEvent<Api::Reward>& OnExcodeSuccess() override { return onExcodeSuccess_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnExcodeFailure() override { return onExcodeFailure_; }
    Api::SdkEvent<Api::EventArgs>& OnExcodeCanceled() override { return onExcodeCanceled_; }
    Api::SdkEvent<Api::EventArgs>& OnExitConfirm() override { return onExitConfirm_; }
    Api::SdkEvent<Api::EventArgs>& OnExitCancel() override { return onExitCancel_; }
    Api::SdkEvent<Api::EventArgs>& OnInitSuccess() override { return onInitSuccess_; }

    /// Raises OnInitSuccess on the worker.
    void Init() override;
    Text GetConfig() override;
    Text GetChannel() override;
    void Pay(std::int32_t payId, const Text& payCode, const Text& payName, std::int32_t payPrice) override;
    void CheckPay(std::int32_t payId, const Text& payCode) override;
    void Exit() override;
    void ExCode() override;
    void ExCode(const Text& code) override;
    Api::PayPoint GetPayPoint(std::int32_t payId) override;
    std::vector<Api::PayPoint> GetPayPoints() override;
    void OpenTerms() override;
    void OpenPrivacy() override;
    Text GetAppInfo(const Text& k, const Text& defVal) override;
    void OnMoreGames() override;
    Text GetAppName() override;
    Text GetPackageName() override;
    Text GetVersionName() override;
    std::int32_t GetVersionCode() override;
    void LogEvent(const Text& name, const Text& data) override;
    void ShowToast(const Text& msg, std::int32_t duration) override;
    void SetFloatAdPosition(Api::AdPosition position) override;
    void ShowFloatAd(Api::AdPosition position) override;
    void HideFloatAd() override;
    bool IsStartFromGameCenter() override;
    void StartFromGameCenter() override;

private:
    void AnswerPay(AnswerMode mode, SheetRequest request);
    void AnswerExcode(SheetRequest request);
    void RaisePay(SheetChoice choice);
    void RaiseExcode(SheetChoice choice);

    std::shared_ptr<Sandbox> sandbox_;
    Api::SdkEvent<Api::EventArgs> onPaySuccess_;
    Api::SdkEvent<Api::FailedEventArgs> onPayFailure_;
    Api::SdkEvent<Api::EventArgs> onPayCanceled_;
    Api::SdkEvent<Api::Reward> onExcodeSuccess_;
    Api::SdkEvent<Api::FailedEventArgs> onExcodeFailure_;
    Api::SdkEvent<Api::EventArgs> onExcodeCanceled_;
    Api::SdkEvent<Api::EventArgs> onExitConfirm_;
    Api::SdkEvent<Api::EventArgs> onExitCancel_;
    Api::SdkEvent<Api::EventArgs> onInitSuccess_;
};

}  // namespace Pivra::Desktop
