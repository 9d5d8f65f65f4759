/*
 * Turns a product id into a payment through the SDK controller and reports success to one stored
 * event. Start initializes the SDK if needed; BuyProduct itself never does, it only checks. A paid
 * purchase comes back through ProcessPurchase, which invokes the stored event, while a failed one
 * is only logged and leaves that event in place.
 */
#include "services/IAPController.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "sdk/utils/AdsController.h"   // IsChinese
#include "sdk/utils/SdkProxyController.h"
#include "sdk/utils/Toast.h"

namespace Tessaro::Services {

namespace Log = engine::Log;
using Pivra::Utils::SdkProxyController;

namespace {

// The localized price in whole units, the fraction dropped; out-of-range and NaN prices give 0.
std::int32_t WholeUnits(float price) {
    // As a float the limit is 2147483648, so what passes is below it in magnitude and fits the
    // integer type. For example, 4.99 gives 4, 0.99 gives 0 and 3000000000 gives 0.
    if (!std::isfinite(price) || std::fabs(price) >= 2147483647.0f) return 0;
    return static_cast<std::int32_t>(std::trunc(price));
}

}  // namespace

void IAPController::Start() { InitializePurchasing(); }

void IAPController::InitializePurchasing() {
    auto* sdk = SdkProxyController::Instance();
    if (!sdk) {
        Log::Warn("InitializePurchasing: no SdkProxyController");
        return;
    }
    if (!sdk->IsInitialized()) sdk->Initialize();
}

bool IAPController::IsInitialized() const {
    auto* sdk = SdkProxyController::Instance();
    return sdk && sdk->IsInitialized();
}

void IAPController::BuyProduct(const std::string& productId, PurchaseEvent onCompleted) {
    auto* sdk = SdkProxyController::Instance();
    // Must come before the event is stored: a refused call then leaves the pending purchase's
    // event untouched.
    if (sdk && sdk->IsPayPending()) {
        // The pending payment's outcome must complete its own product: a second purchase now
        // would take over its callbacks.
        Log::Warn("BuyProductID REFUSED. Another purchase is pending: " + productId);
        Pivra::Utils::Toast::ShowMessage(Pivra::Utils::AdsController::IsChinese() ? kPurchasePendingToastZh
                                                                                : kPurchasePendingToastEn);
        return;
    }
    // Stored before the initialization check, so a call that ends there has still replaced the
    // earlier event, and its own is not invoked.
    onPurchaseCompletedEvent = std::move(onCompleted);
    if (!sdk || !sdk->IsInitialized()) {
        Log::Info("BuyProductID FAIL. Not initialized.");
        return;
    }
    const Pivra::Api::PayPoint point = sdk->GetPayPoint(productId);
    // A pay point without a localized name is sent with an empty one. The success handler keeps
    // its own copy of the product id, because the payment may finish after this call has returned.
    sdk->Pay(
        point.id, productId, point.localizedName.value_or(""), WholeUnits(point.localizedPrice),
        [this, productId] { ProcessPurchase(productId); },
        [this](const Pivra::Api::FailedEventArgs& args) { OnPurchaseFailed(args); }, [] {});
}

void IAPController::RestorePurchases() {
    if (!IsInitialized()) Log::Info("RestorePurchases FAIL. Not initialized.");
}

void IAPController::ProcessPurchase(const std::string& productId) { Services::Invoke(onPurchaseCompletedEvent, productId); }

void IAPController::OnPurchaseFailed(const Pivra::Api::FailedEventArgs& args) {
    Log::Info("OnPurchaseFailed: FAIL. PurchaseFailureReason: " + args.Message.value_or(""));
}

}  // namespace Tessaro::Services
