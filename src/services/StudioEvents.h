#pragma once
// The two event types of the studio layer: one listener called with nothing, or with the
// product id of a completed purchase. Invoking an absent event does nothing (Invoke).
#include <functional>
#include <string>
#include <utility>

namespace Tessaro::Services {

using Event = std::function<void()>;
using PurchaseEvent = std::function<void(const std::string& productId)>;

/// Calls `event` with `args` when it is set.
template <class Fn, class... Args>
void Invoke(const Fn& event, Args&&... args) {
    if (event) event(std::forward<Args>(args)...);
}

}  // namespace Tessaro::Services
