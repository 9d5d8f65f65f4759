/*
 * Drives the promotion from list to event. Init starts RequestRoutine, which asks for the list
 * until isReady; OnText merges an arrived list, turns the rotation and calls FetchResources, which
 * stores finished downloads in the current record and raises the matching event. The choice lives
 * in the preferences store as an index into promotionAppData, and CurrentAppData resolves it
 * afresh on each call, so the getters and the download callbacks follow the same index.
 */
#include "services/crosspromotion/Controller.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"
#include "services/crosspromotion/Loader.h"
#if WG_HAS_JAVA_BRIDGE
#include "engine/java/JavaPlayer.h"   // the current activity and its package manager
#endif

namespace Tessaro::CrossPromotion {

Controller* Controller::instance = nullptr;

void Controller::Awake() {
    // Listeners are added by code only: the events start empty.
    bannerReady.Clear();
    iconReady.Clear();
    videoReady.Clear();
    metadataReady.Clear();
    if (instance && instance != this) {
        scene().Destroy(gameObject());
        return;
    }
    instance = this;
    scene().DontDestroyOnLoad(gameObject());
}

void Controller::OnDestroy() {
    // A duplicate that Awake turned away is destroyed too, and must not clear the pointer to the
    // live controller.
    if (instance == this) instance = nullptr;
}

void Controller::Init(const std::string& package) {
    loader = gameObject().GetComponent<Loader>();
    packageName = package;
    if (!loader) {
        engine::Log::Error("CrossPromotion: no Loader on the controller's object");
        return;
    }
    StartRoutine(RequestRoutine());
}

engine::Routine Controller::RequestRoutine() {
    // A failed download calls nothing back, so asking again after the wait is the retry. When the
    // lists are already filled, as on a later Init, the routine ends without a request.
    while (!isReady()) {
        loader->GetText(getURL, [this](const std::string& text) { OnText(text); });
        co_await engine::WaitSeconds{kRequestSeconds};
    }
}

AppData* Controller::CurrentAppData() const {
    if (!isReady()) return nullptr;
    const int index = ShowingPackage();
    // The stored index may be anything a previous list (or a damaged store) left behind.
    if (index < 0 || index >= static_cast<int>(promotionAppData.size())) return nullptr;
    return promotionAppData[static_cast<std::size_t>(index)].get();
}

engine::TexturePtr Controller::GetIcon() const {
    const AppData* app = CurrentAppData();
    return app && app->IconLoaded() ? app->appIcon : nullptr;
}

engine::TexturePtr Controller::GetBanner() const {
    const AppData* app = CurrentAppData();
    return app && app->BannerLoaded() ? app->appBanner : nullptr;
}

std::string Controller::GetVideo() const {
    const AppData* app = CurrentAppData();
    return app ? app->appVideo : std::string();
}

std::string Controller::GetStoreURL() const {
    const AppData* app = CurrentAppData();
    return app ? app->androidLink : std::string();
}

bool Controller::CheckAppInstallation(const std::string& bundleId) {
#if WG_HAS_JAVA_BRIDGE
    try {
        const engine::java::JavaObject activity = engine::java::JavaPlayer::CurrentActivity();
        const auto packageManager = activity.Call<engine::java::JavaObject>("getPackageManager");
        // Android gives a null intent for an unknown package and also for an installed one with
        // nothing to launch, so both read as false.
        return !packageManager.Call<engine::java::JavaObject>("getLaunchIntentForPackage", {bundleId}).IsNull();
    } catch (...) {
        return false;
    }
#else
    (void)bundleId;
    return false;
#endif
}

int Controller::ShowingPackage() const { return engine::Prefs::GetInt(kShowingPackageKey, 0); }
void Controller::SetShowingPackage(int value) { engine::Prefs::SetInt(kShowingPackageKey, value); }
int Controller::ShowCount() const { return engine::Prefs::GetInt(kShowCountKey, 0); }
void Controller::SetShowCount(int value) { engine::Prefs::SetInt(kShowCountKey, value); }

void Controller::OnText(const std::string& text) {
    if (text.empty()) return;
    auto list = ParseAppList(text);
    if (!list) {
        engine::Log::Warn("CrossPromotion: the app list is unusable: " + list.error());
        return;
    }
    auto own = std::find_if(list.value().begin(), list.value().end(),
                            [&](const auto& app) { return app->packageName == packageName; });
    if (own != list.value().end()) {
        ownAppData = *own;
        allAppData = std::move(list).value();
    } else if (!list.value().empty()) {
        // Without this game's record nothing can be chosen: the lists stay as they were.
        engine::Log::Warn(fmt::format("CrossPromotion: the app list has no record for {}", packageName));
    }
    for (const auto& record : allAppData) {
        // ownAppData is set together with allAppData, so it is not null once this loop has a
        // record to look at.
        if (!ownAppData->IsPromote(record->packageName)) continue;
        // A later list builds new records for the same apps. Keeping the known one by package name
        // avoids duplicates and preserves its downloaded pictures and video path.
        const bool known = std::any_of(promotionAppData.begin(), promotionAppData.end(),
                                       [&](const auto& p) { return p->packageName == record->packageName; });
        if (!known) promotionAppData.push_back(record);
    }

    int showCount = ShowCount() + 1;
    int showing = ShowingPackage();
    // From an empty store with three apps, successive arrivals save count and index as 1/0, 2/0,
    // 0/1, 1/1, 2/1, 0/2.
    if (showCount > 2) {
        showCount = 0;
        ++showing;
    }
    // Wraps after the last app, turns an out-of-range stored index into 0, and gives 0 for an
    // empty list.
    if (showing < 0 || showing >= static_cast<int>(promotionAppData.size())) showing = 0;
    SetShowCount(showCount);
    // Must be stored before FetchResources runs, since CurrentAppData reads the index back from
    // the store.
    SetShowingPackage(showing);
    metadataReady.Invoke(showing);
    FetchResources();
}

void Controller::FetchResources() {
    AppData* app = CurrentAppData();
    if (!app || !loader) return;
    // Each result goes to whichever app is current when its download finishes.
    if (!app->IconLoaded())
        loader->GetImage(app->iconURL, [this](engine::TexturePtr picture) {
            if (AppData* now = CurrentAppData()) {
                now->appIcon = std::move(picture);
                iconReady.Invoke();
            }
        });
    if (!app->BannerLoaded())
        loader->GetImage(app->bannerURL, [this](engine::TexturePtr picture) {
            if (AppData* now = CurrentAppData()) {
                // The record is filled before the event, because ShowBanner reads the picture back
                // through GetBanner while handling it.
                now->appBanner = std::move(picture);
                bannerReady.Invoke();
            }
        });
    // A cached video calls back at once, so videoReady can be raised before this method returns.
    if (!app->VideoExist())
        loader->GetVideo(app->videoURL, [this](const std::string& path) {
            if (AppData* now = CurrentAppData()) {
                now->appVideo = path;
                videoReady.Invoke();
            }
        });
}

}  // namespace Tessaro::CrossPromotion
