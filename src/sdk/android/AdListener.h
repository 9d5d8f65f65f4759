#pragma once
// The Java interface proxy for "com.pivra.sdkproxy.OnAdListener" that each Android ad client
// is: the Java side calls it on its own thread, and each call runs the client's handler for
// it there. Callbacks a kind does not handle do nothing. Internal to the Android ad clients.
#include <functional>
#include <string_view>

#include "engine/java/JavaProxy.h"
#include "sdk/api/SdkEvent.h"

namespace Pivra::Android {

inline constexpr const char* AdListenerInterfaceName = "com.pivra.sdkproxy.OnAdListener";

/// What a client does for each Java callback; empty members ignore that callback.
struct AdCallbacks {
    std::function<void()> onAdLoaded{};
    std::function<void(const Api::Text& reason)> onAdFailed{};
    std::function<void()> onAdOpened{};
    std::function<void()> onAdOpening{};
    std::function<void()> onAdClosed{};
    std::function<void()> onAdLeftApplication{};
    std::function<void()> onAdStarted{};
    std::function<void(const Api::Text& type, float amount)> onAdRewarded{};
    std::function<void()> onAdCompleted{};
};

/// Builds the handler table of the proxy from `callbacks`.
engine::java::ProxyMethods AdListenerMethods(AdCallbacks callbacks);

}  // namespace Pivra::Android
