#pragma once
// The desktop sandbox's SDK client: app information, the configuration and pay points come
// from the sandbox file; payments, payment checks, exchange codes and the exit dialog answer as
// the file says (asking the player through the presenter, or at once), and every outcome is
// raised on the sandbox's worker thread. Other requests are logged as "sandbox: ..." lines.
// Operations on the main thread.
#include <functional>
#include <memory>

#include "sdk/common/SdkProxyClientEvents.h"
#include "sdk/desktop/Sandbox.h"

namespace Pivra::Desktop {

using Api::Text;

class SandboxSdkProxyClient : public Common::SdkProxyClientEvents,
                              public std::enable_shared_from_this<SandboxSdkProxyClient> {
public:
    explicit SandboxSdkProxyClient(std::shared_ptr<Sandbox> sandbox);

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
    /// Answers a sheet request as `mode` says: at once, or by asking the player (cancelled,
    /// with a warning naming `what`, when nobody can be asked); `raise` raises the outcome.
    void AnswerSheet(AnswerMode mode, SheetRequest request, const char* what,
                     void (SandboxSdkProxyClient::*raise)(SheetChoice));
    void RaisePay(SheetChoice choice);
    void RaiseExcode(SheetChoice choice);
    /// Runs `outcome` on the worker, if this client still lives then.
    void Deliver(std::function<void(SandboxSdkProxyClient&)> outcome);

    std::shared_ptr<Sandbox> sandbox_;
};

}  // namespace Pivra::Desktop
