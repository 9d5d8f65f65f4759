#include "sdk/PivraClientFactory.h"

#include <cassert>

#include "sdk/android/BannerAdClient.h"
#include "sdk/android/FullScreenAdClient.h"
#include "sdk/android/InterstitialAdClient.h"
#include "sdk/android/RewardVideoAdClient.h"
#include "sdk/android/SdkProxyClient.h"
#include "sdk/desktop/Sandbox.h"
#include "sdk/desktop/SandboxAdClients.h"
#include "sdk/desktop/SandboxSdkProxyClient.h"

namespace Pivra {

namespace {
#ifdef __ANDROID__
ClientBackend backend = ClientBackend::Android;
#else
ClientBackend backend = ClientBackend::None;
#endif
std::shared_ptr<Desktop::Sandbox> sandbox;

// A fresh client of the chosen backend behind `Interface`, or none.
template <class Interface, class AndroidClient, class SandboxClient>
std::shared_ptr<Interface> Build() {
    switch (backend) {
        case ClientBackend::Android: return std::make_shared<AndroidClient>();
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
    backend = ClientBackend::Android;
    sandbox.reset();
}

void PivraClientFactory::UseSandbox(std::shared_ptr<Desktop::Sandbox> s) {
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
