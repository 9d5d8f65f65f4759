#include "sdk/api/PayPoint.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace Pivra::Api {

std::string PayPoint::ToJsonString() const {
    // ordered_json keeps the members in the order the readers of this text expect.
    nlohmann::ordered_json j;
    auto text = [](const Text& t) { return t.value_or(""); };
    j["id"] = id;
    j["code"] = text(code);
    j["name"] = text(name);
    j["price"] = price;
    // fmt's default float format is the shortest text that reads back the same (6, 0.99).
    j["priceString"] = fmt::format("{}", localizedPrice);
    j["localPriceString"] = text(localizedPriceString);
    j["isoCurrencyCode"] = text(isoCurrencyCode);
    j["desc"] = text(desc);
    j["localizedName"] = text(localizedName);
    j["localizedDesc"] = text(localizedDesc);
    // Replace invalid UTF-8 rather than throw: a pay point's text comes from outside.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Pivra::Api
