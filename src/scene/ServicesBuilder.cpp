/*
 * Creates the scene objects that carry the SDK and service components, reports their condition in
 * the state line and chooses the back button's clock. Single-instance support goes in first, on
 * the bridge object; the service controller follows with its children, then the SDK objects as
 * roots. The state member looks its instances up when it runs, so it depends on no pointer kept
 * from the build.
 */
#include "scene/ServicesBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/StateRegistry.h"   // the state line's "sdk" member
#include "sdk/utils/AdsController.h"
#include "sdk/utils/AndroidBackButtonHandler.h"
#include "sdk/utils/GameConfig.h"
#include "sdk/utils/SdkProxyController.h"
#include "sdk/utils/Singleton.h"
#include "sdk/utils/Toast.h"
#include "services/AdmobController.h"
#include "services/AdsController.h"
#include "services/BridgeController.h"
#include "services/FacebookController.h"
#include "services/IAPController.h"
#include "services/ServiceController.h"
#include "services/VideoAdsController.h"

namespace scene {

void BuildServices(engine::Scene& scene, bool fixedStep) {
    engine::GameObject& bridge = scene.CreateObject("BridgeController");
    bridge.AddComponent<Pivra::Utils::SingletonScene>();   // single instances are found and made here
    bridge.AddComponent<Tessaro::Bridge::BridgeController>();

    engine::GameObject& services = scene.CreateObject("ServiceController");
    services.AddComponent<Tessaro::Services::ServiceController>();
    // Parents the new object to the service controller. The "AdsController" made through this and
    // the later root of the same name are separate objects with different classes.
    auto child = [&scene, &services](const char* name) -> engine::GameObject& {
        return scene.CreateObject(name, &services.transform());
    };
    child("AdsController").AddComponent<Tessaro::Services::AdsController>();
    child("IAPController").AddComponent<Tessaro::Services::IAPController>();
    child("FacebookController").AddComponent<Tessaro::Services::FacebookController>();
    child("AdmobController").AddComponent<Tessaro::AdNetwork::AdmobController>();
    child("VideoAdsController").AddComponent<Tessaro::AdNetwork::VideoAdsController>();

    scene.CreateObject("SdkProxyController").AddComponent<Pivra::Utils::SdkProxyController>();
    scene.CreateObject("AdsController").AddComponent<Pivra::Utils::AdsController>();
    scene.CreateObject("GameConfig").AddComponent<Pivra::Utils::GameConfig>();
    scene.CreateObject("Toast").AddComponent<Pivra::Utils::Toast>();
    scene.CreateObject("AndroidBackButtonHandler").AddComponent<Pivra::Utils::AndroidBackButtonHandler>();
    // Both instances may be null here, and the `&&` then yields false. With an initialized SDK, no
    // pending pay and ads removed, the text reads
    // {"initialized":true,"payPending":false,"adsRemoved":true}.
    engine::AddStateMember(scene, "sdk", [] {
        auto* sdk = Pivra::Utils::SdkProxyController::Instance();
        auto* ads = Pivra::Utils::AdsController::Instance();
        auto flag = [](bool b) { return b ? "true" : "false"; };
        return std::string("{\"initialized\":") + flag(sdk && sdk->IsInitialized()) +
               ",\"payPending\":" + flag(sdk && sdk->IsPayPending()) +
               ",\"adsRemoved\":" + flag(ads && ads->IsAdRemoved()) + "}";
    });

    using Pivra::Utils::AndroidBackButtonHandler;
    if (fixedStep) {
        // Read once as the base; scene time is then added in milliseconds, so 0.5 s of scene time
        // gives start + 500. The clock refers to `scene`, which must stay alive while the clock is
        // set.
        const double start = AndroidBackButtonHandler::GetCurrentTimeInMills();
        AndroidBackButtonHandler::SetClock(
            [&scene, start] { return start + scene.time().realtimeSinceStartup() * 1000.0; });
    } else {
        // The clock is static and outlasts a scene, so one left by an earlier fixed-step build is
        // dropped here.
        AndroidBackButtonHandler::SetClock(nullptr);
    }
}

}  // namespace scene
