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
    switch (backend) {
        case ClientBackend::Android: return std::make_shared<Android::SdkProxyClient>();
        case ClientBackend::Sandbox: return std::make_shared<Desktop::SandboxSdkProxyClient>(sandbox);
        case ClientBackend::None: break;
    }
    return nullptr;
}

std::shared_ptr<Common::IBannerAdClient> PivraClientFactory::GetBannerAdClient() {
    switch (backend) {
        case ClientBackend::Android: return std::make_shared<Android::BannerAdClient>();
        case ClientBackend::Sandbox: return std::make_shared<Desktop::SandboxBannerAdClient>(sandbox);
        case ClientBackend::None: break;
    }
    return nullptr;
}

std::shared_ptr<Common::IFullScreenAdClient> PivraClientFactory::GetFullScreenAdClient() {
    switch (backend) {
        case ClientBackend::Android: return std::make_shared<Android::FullScreenAdClient>();
        case ClientBackend::Sandbox: return std::make_shared<Desktop::SandboxFullScreenAdClient>(sandbox);
        case ClientBackend::None: break;
    }
    return nullptr;
}

std::shared_ptr<Common::IInterstitialAdClient> PivraClientFactory::GetInterstitialAdClient() {
    switch (backend) {
        case ClientBackend::Android: return std::make_shared<Android::InterstitialAdClient>();
        case ClientBackend::Sandbox: return std::make_shared<Desktop::SandboxInterstitialAdClient>(sandbox);
        case ClientBackend::None: break;
    }
    return nullptr;
}

std::shared_ptr<Common::IRewardVideoAdClient> PivraClientFactory::GetRewardVideoAdClient() {
    switch (backend) {
        case ClientBackend::Android: return std::make_shared<Android::RewardVideoAdClient>();
        case ClientBackend::Sandbox: return std::make_shared<Desktop::SandboxRewardVideoAdClient>(sandbox);
        case ClientBackend::None: break;
    }
    return nullptr;
}

}  // namespace Pivra
