#pragma once
// Re-raising a client's event on a public object's event of the same name: used by the facade
// and the ad units. Internal to the SDK bridge.
#include <functional>

#include "sdk/api/SdkEvent.h"

namespace Pivra::Api {

/// Subscribes to `from` a handler that raises `to`, when it has subscribers, with `sender` and
/// the very same argument record. Returns what undoes the subscription; `from` and `to` must
/// outlive it.
template <class T>
std::function<void()> Forward(SdkEvent<T>& from, SdkEvent<T>& to, Sender sender) {
    auto token = from.Subscribe([&to, sender](Sender, const typename SdkEvent<T>::Args& args) {
        if (to.HasSubscribers()) to.Raise(sender, args);
    });
    return [&from, token] { from.Unsubscribe(token); };
}

/// Undoes every forwarding in `undo`.
inline void Unforward(std::vector<std::function<void()>>& undo) {
    for (auto& u : undo) u();
    undo.clear();
}

}  // namespace Pivra::Api
