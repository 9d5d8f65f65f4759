#pragma once
// IAPController: in-app purchases paid as SDK pay points. A product id is the pay point's code;
// BuyProduct pays it through SdkProxyController and, on success, invokes the caller's event with
// the product id. One purchase at a time: while a payment is pending, a new BuyProduct is
// refused (log line and toast) and its event is never invoked. Found by ServiceController among
// its descendants. Main thread only.
#include <string>

#include "engine/core/Component.h"
#include "sdk/api/FailedEventArgs.h"
#include "services/StudioEvents.h"

namespace Tessaro::Services {

class IAPController : public engine::Component {
public:
    /// The toast of a purchase refused while another is pending, in Chinese and in English
    /// (by the device's language).
    static constexpr const char* kPurchasePendingToastZh = "上一笔购买仍在处理中";
    static constexpr const char* kPurchasePendingToastEn = "A purchase is still in progress";

    /// The completion event of the latest BuyProduct (replaced by every call).
    PurchaseEvent onPurchaseCompletedEvent;

    /// InitializePurchasing().
    void Start() override;
    /// Initializes the SDK controller unless it already is.
    void InitializePurchasing();
    bool IsInitialized() const;
    /// Pays `productId` (see above). The price sent is the pay point's localized price truncated
    /// to whole units.
    void BuyProduct(const std::string& productId, PurchaseEvent onPurchaseCompletedEvent);
    /// No restore flow: logs when not initialized.
    void RestorePurchases();
    /// Invokes the completion event with `productId`.
    void ProcessPurchase(const std::string& productId);
    /// Logs the failure's message.
    void OnPurchaseFailed(const Pivra::Api::FailedEventArgs& args);
};

}  // namespace Tessaro::Services
