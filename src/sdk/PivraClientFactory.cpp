/*
 * Turns one process-wide backend choice into SDK client objects. The Use functions set that choice
 * together with the shared sandbox, and each getter passes its interface and two candidate classes
 * to Build, which reads the choice at the moment of the call. A later switch therefore affects
 * only clients made afterwards; those already handed out keep their type. The state has no lock,
 * so calls must not overlap across threads.
 */
#include "sdk/PivraClientFactory.h"

#include <cassert>

#include "engine/core/Log.h"
#if WG_SDK_ANDROID
#include "sdk/android/BannerAdClient.h"
#include "sdk/android/FullScreenAdClient.h"
#include "sdk/android/InterstitialAdClient.h"
#include "sdk/android/RewardVideoAdClient.h"
#include "sdk/android/SdkProxyClient.h"
#else
namespace Pivra::Android {   // not compiled in: named only, never made
// Declarations are enough here because Build's make_shared<AndroidClient> is preprocessed out in
// this configuration, so the types may stay incomplete.
class BannerAdClient;
class FullScreenAdClient;
class InterstitialAdClient;
class RewardVideoAdClient;
class SdkProxyClient;
}  // namespace Pivra::Android
#endif
#include "sdk/desktop/Sandbox.h"
#include "sdk/desktop/SandboxAdClients.h"
#include "sdk/desktop/SandboxSdkProxyClient.h"

namespace Pivra {

namespace {
#if defined(__ANDROID__) && WG_SDK_ANDROID
// Needs both an Android target and the bridge: a WG_SDK_ANDROID build for another platform starts
// at None until UseAndroid is called.
ClientBackend backend = ClientBackend::Android;
#else
ClientBackend backend = ClientBackend::None;
#endif
// Set only while the backend is Sandbox; the other two choices drop this reference.
std::shared_ptr<Desktop::Sandbox> sandbox;

// A fresh client of the chosen backend behind `Interface`, or none.
template <class Interface, class AndroidClient, class SandboxClient>
std::shared_ptr<Interface> Build() {
    switch (backend) {
        case ClientBackend::Android:
#if WG_SDK_ANDROID
            return std::make_shared<AndroidClient>();
#else
            // Falls through to the null return, so callers must handle an empty pointer.
            break;
#endif
        // Compiled for every getter whatever the backend, so each sandbox client must be
        // constructible from this pointer.
        case ClientBackend::Sandbox: return std::make_shared<SandboxClient>(sandbox);
        case ClientBackend::None: break;
    }
    return nullptr;
}

}  // namespace

void PivraClientFactory::UseNone() {
    backend = ClientBackend::None;
    sandbox.reset();
}

void PivraClientFactory::UseAndroid() {
    sandbox.reset();
#if WG_SDK_ANDROID
    backend = ClientBackend::Android;
#else
    engine::Log::Error("PivraClientFactory: built without the Java bridge, so there are no Android clients; using none");
    backend = ClientBackend::None;
#endif
}

void PivraClientFactory::UseSandbox(std::shared_ptr<Desktop::Sandbox> s) {
    // Checked only in builds with asserts; with NDEBUG a null pointer would be stored and passed
    // on to the clients.
    assert(s && "UseSandbox needs a sandbox");
    backend = ClientBackend::Sandbox;
    sandbox = std::move(s);
}

ClientBackend PivraClientFactory::Backend() { return backend; }

std::shared_ptr<Common::ISdkProxyClient> PivraClientFactory::GetSdkProxyClient() {
    return Build<Common::ISdkProxyClient, Android::SdkProxyClient, Desktop::SandboxSdkProxyClient>();
}

std::shared_ptr<Common::IBannerAdClient> PivraClientFactory::GetBannerAdClient() {
    return Build<Common::IBannerAdClient, Android::BannerAdClient, Desktop::SandboxBannerAdClient>();
}

std::shared_ptr<Common::IFullScreenAdClient> PivraClientFactory::GetFullScreenAdClient() {
    return Build<Common::IFullScreenAdClient, Android::FullScreenAdClient, Desktop::SandboxFullScreenAdClient>();
}

std::shared_ptr<Common::IInterstitialAdClient> PivraClientFactory::GetInterstitialAdClient() {
    return Build<Common::IInterstitialAdClient, Android::InterstitialAdClient, Desktop::SandboxInterstitialAdClient>();
}

std::shared_ptr<Common::IRewardVideoAdClient> PivraClientFactory::GetRewardVideoAdClient() {
    return Build<Common::IRewardVideoAdClient, Android::RewardVideoAdClient, Desktop::SandboxRewardVideoAdClient>();
}

}  // namespace Pivra
