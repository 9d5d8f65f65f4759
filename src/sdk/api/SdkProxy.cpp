/*
 * Puts one process-wide facade in front of the platform client. Construction subscribes to the
 * client's events, after which calls travel down to the client and its events come back up with
 * the facade as sender. Each operation checks for a client first, so the game can call the same
 * methods on a platform that has none.
 */
#include "sdk/api/SdkProxy.h"

#include "sdk/PivraClientFactory.h"
#include "sdk/api/EventForwarding.h"

namespace Pivra::Api {

SdkProxy* SdkProxy::instance = nullptr;

// The pointer is set even when the factory gives no client, so that result is kept for later calls
// and the factory is not asked again.
SdkProxy& SdkProxy::Instance() {
    // Never destroyed: Java threads may still raise events while the process exits.
    if (instance == nullptr) instance = new SdkProxy(PivraClientFactory::SdkProxy());
    return *instance;
}

SdkProxy::SdkProxy(std::shared_ptr<Common::ISdkProxyClient> client) : client_(std::move(client)) {
    // Returning here leaves the undo list empty, which makes the destructor's Unforward a no-op.
    if (!client_) return;
    Common::ISdkProxyClient& c = *client_;
    unsubscribe_ = {
        Forward(c.OnPaySuccess(), OnPaySuccess, this),
        Forward(c.OnPayFailure(), OnPayFailure, this),
        Forward(c.OnPayCanceled(), OnPayCanceled, this),
        Forward(c.OnExcodeSuccess(), OnExcodeSuccess, this),
        Forward(c.OnExcodeFailure(), OnExcodeFailure, this),
        Forward(c.OnExcodeCanceled(), OnExcodeCanceled, this),
        Forward(c.OnExitConfirm(), OnExitConfirm, this),
        Forward(c.OnExitCancel(), OnExitCancel, this),
        Forward(c.OnInitSuccess(), OnInitSuccess, this),
    };
}

SdkProxy::~SdkProxy() {
    // The client is shared and may outlive this facade, so its handlers, which refer to this
    // object's events, must go first. The undo functions also refer to the client's events, so
    // they have to run while client_ still holds it.
    Unforward(unsubscribe_);
}

void SdkProxy::Init() { if (client_) client_->Init(); }
void SdkProxy::OpenTerms() { if (client_) client_->OpenTerms(); }
void SdkProxy::OpenPrivacy() { if (client_) client_->OpenPrivacy(); }
// The fallback is a present, empty text; an absent one can come only from the client.
Text SdkProxy::GetConfig() { return client_ ? client_->GetConfig() : Text(""); }
// Without a client defVal comes back untouched, so an absent default stays absent.
Text SdkProxy::GetAppInfo(const Text& k, const Text& defVal) { return client_ ? client_->GetAppInfo(k, defVal) : defVal; }
void SdkProxy::OnMoreGames() { if (client_) client_->OnMoreGames(); }
Text SdkProxy::GetChannel() { return client_ ? client_->GetChannel() : Text(""); }
Text SdkProxy::GetAppName() { return client_ ? client_->GetAppName() : Text(""); }
Text SdkProxy::GetPackageName() { return client_ ? client_->GetPackageName() : Text(""); }
Text SdkProxy::GetVersionName() { return client_ ? client_->GetVersionName() : Text(""); }
std::int32_t SdkProxy::GetVersionCode() { return client_ ? client_->GetVersionCode() : 0; }
// The pay code is passed as empty text, not as absent: Pay(3, "Coins", 600) becomes Pay(3, "",
// "Coins", 600).
void SdkProxy::Pay(std::int32_t payId, const Text& payName, std::int32_t payPrice) { Pay(payId, "", payName, payPrice); }
void SdkProxy::Pay(std::int32_t payId, const Text& payCode, const Text& payName, std::int32_t payPrice) {
    if (client_) client_->Pay(payId, payCode, payName, payPrice);
}
void SdkProxy::CheckPay(std::int32_t payId) { CheckPay(payId, ""); }
void SdkProxy::CheckPay(std::int32_t payId, const Text& payCode) { if (client_) client_->CheckPay(payId, payCode); }
void SdkProxy::Exit() { if (client_) client_->Exit(); }
// Unlike the short Pay and CheckPay, this does not delegate to the overload with a code; the
// client receives a distinct call.
void SdkProxy::ExCode() { if (client_) client_->ExCode(); }
void SdkProxy::ExCode(const Text& code) { if (client_) client_->ExCode(code); }
// The fallback does not echo the request: without a client, GetPayPoint(3) returns a PayPoint
// whose id is 0.
PayPoint SdkProxy::GetPayPoint(std::int32_t payId) { return client_ ? client_->GetPayPoint(payId) : PayPoint{}; }
std::vector<PayPoint> SdkProxy::GetPayPoints() { return client_ ? client_->GetPayPoints() : std::vector<PayPoint>{}; }
void SdkProxy::LogEvent(const Text& name, const Text& data) { if (client_) client_->LogEvent(name, data); }
void SdkProxy::ShowToast(const Text& msg, std::int32_t duration) { if (client_) client_->ShowToast(msg, duration); }
void SdkProxy::SetFloatAdPosition(AdPosition position) { if (client_) client_->SetFloatAdPosition(position); }
void SdkProxy::ShowFloatAd(AdPosition position) { if (client_) client_->ShowFloatAd(position); }
void SdkProxy::HideFloatAd() { if (client_) client_->HideFloatAd(); }
bool SdkProxy::IsStartFromGameCenter() { return client_ ? client_->IsStartFromGameCenter() : false; }
void SdkProxy::StartFromGameCenter() { if (client_) client_->StartFromGameCenter(); }

}  // namespace Pivra::Api
