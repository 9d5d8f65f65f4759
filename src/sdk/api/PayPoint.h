#pragma once
// One purchasable item as the SDK describes it. A new PayPoint (all numbers 0, all texts
// absent) is what the SDK layer answers for a pay id it does not know.
#include <cstdint>
#include <string>

#include "sdk/api/SdkEvent.h"   // Text

namespace Pivra::Api {

class PayPoint {
public:
    std::int32_t id = 0;          ///< pay id, the key the game pays by
    Text code;                    ///< pay code: the product identifier pay points are looked up by
    Text name;
    std::int32_t price = 0;       ///< price in hundredths of the currency unit
    Text desc;
    Text isoCurrencyCode;         ///< ISO 4217 code
    float localizedPrice = 0;     ///< price in the local currency
    Text localizedPriceString;    ///< formatted local price
    Text localizedName;
    Text localizedDesc;

    /// One compact JSON object: "id", "code", "name", "price", "priceString" (localizedPrice as
    /// its shortest decimal text, in a string), "localPriceString", "isoCurrencyCode", "desc",
    /// "localizedName", "localizedDesc"; absent texts are written as "".
    std::string ToJsonString() const;
};

}  // namespace Pivra::Api
