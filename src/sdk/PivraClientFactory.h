#pragma once
// The one place that decides which platform implementation stands behind each SDK client
// interface. Every read of a property builds a fresh client; nothing is cached.
//
//   Android  the Java-bridge clients (Pivra::Android), over com.pivra.sdkproxy
//   Sandbox  the desktop sandbox clients (Pivra::Desktop), acting the SDK out in the game window
//   None     no client: the facade and the ad units answer their defaults (`--sdk none`)
//
// The backend is chosen once at start-up, before the facade or an ad unit is first made; it is
// Android on Android and None elsewhere until the host chooses. Main thread only.
#include <memory>

#include "sdk/common/IBannerAdClient.h"
#include "sdk/common/IFullScreenAdClient.h"
#include "sdk/common/IInterstitialAdClient.h"
#include "sdk/common/IRewardVideoAdClient.h"
#include "sdk/common/ISdkProxyClient.h"

namespace Pivra {

namespace Desktop {
class Sandbox;
}

enum class ClientBackend { None, Android, Sandbox };

class PivraClientFactory {
public:
    static std::shared_ptr<Common::ISdkProxyClient> SdkProxy() { return GetSdkProxyClient(); }
    static std::shared_ptr<Common::IBannerAdClient> BannerAd() { return GetBannerAdClient(); }
    static std::shared_ptr<Common::IFullScreenAdClient> FullScreenAd() { return GetFullScreenAdClient(); }
    static std::shared_ptr<Common::IInterstitialAdClient> InterstitialAd() { return GetInterstitialAdClient(); }
    static std::shared_ptr<Common::IRewardVideoAdClient> RewardVideoAd() { return GetRewardVideoAdClient(); }

    /// No clients at all.
    static void UseNone();
    /// The Java-bridge clients; the Java VM must be running (engine::java::JavaVm). In a build
    /// without the Java bridge (WG_BUILD_JAVA=OFF) there are none: logs an error and uses none.
    static void UseAndroid();
    /// The desktop sandbox clients, all sharing `sandbox`.
    static void UseSandbox(std::shared_ptr<Desktop::Sandbox> sandbox);
    static ClientBackend Backend();

private:
    static std::shared_ptr<Common::ISdkProxyClient> GetSdkProxyClient();
    static std::shared_ptr<Common::IBannerAdClient> GetBannerAdClient();
    static std::shared_ptr<Common::IFullScreenAdClient> GetFullScreenAdClient();
    static std::shared_ptr<Common::IInterstitialAdClient> GetInterstitialAdClient();
    static std::shared_ptr<Common::IRewardVideoAdClient> GetRewardVideoAdClient();
};

}  // namespace Pivra
