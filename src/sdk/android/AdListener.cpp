/*
 * Builds a proxy's method table from a set of callbacks, with an entry only for those that are
 * set, and unpacks the Java arguments into each handler's parameters.
 */
#include "sdk/android/AdListener.h"

namespace Pivra::Android {

using engine::java::ProxyArgs;
using engine::java::ProxyMethods;

ProxyMethods AdListenerMethods(AdCallbacks cb) {
    ProxyMethods m;
    auto plain = [&m](const char* name, std::function<void()> fn) {
        // An empty function must stay out of the table, because calling one throws
        // std::bad_function_call.
        if (fn) m[name] = [fn = std::move(fn)](const ProxyArgs&) { fn(); };
    };
    plain("onAdLoaded", std::move(cb.onAdLoaded));
    plain("onAdOpened", std::move(cb.onAdOpened));
    plain("onAdOpening", std::move(cb.onAdOpening));
    plain("onAdClosed", std::move(cb.onAdClosed));
    plain("onAdLeftApplication", std::move(cb.onAdLeftApplication));
    plain("onAdStarted", std::move(cb.onAdStarted));
    plain("onAdCompleted", std::move(cb.onAdCompleted));
    if (cb.onAdFailed)
        m["onAdFailed"] = [fn = std::move(cb.onAdFailed)](const ProxyArgs& a) { fn(a.at(0).AsText("reason")); };
    // Arguments are read by position: 0 is the type, 1 the amount.
    if (cb.onAdRewarded)
        m["onAdRewarded"] = [fn = std::move(cb.onAdRewarded)](const ProxyArgs& a) {
            fn(a.at(0).AsText("type"), a.at(1).AsFloat("amount"));
        };
    return m;
}

}  // namespace Pivra::Android
