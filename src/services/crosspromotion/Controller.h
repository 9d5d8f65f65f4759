#pragma once
// Controller: the cross promotion's single instance. It downloads the studio's app list (every
// 30 s of game time until it holds a promoted app), picks the app to promote by two counters in
// the preferences store, and fetches that app's icon, banner and video through the Loader on its
// own object, raising an event as each one arrives.
//
// Rotation: every arrival of the list adds 1 to "ShowCount"; past 2 it returns to 0 and
// "ShowingPackage" moves to the next promoted app, cycling, so each app is shown for three
// arrivals of the list (in practice three launches).
//
// Lifecycle: the first Controller to wake claims `instance` and keeps its object across scene
// loads; a later one destroys its own object. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "services/StudioEvent.h"
#include "services/crosspromotion/AppData.h"

namespace Tessaro::CrossPromotion {

class Loader;

class Controller : public engine::Component {
public:
    static constexpr const char* kShowingPackageKey = "ShowingPackage";
    static constexpr const char* kShowCountKey = "ShowCount";
    /// Game seconds between requests of the list while it has no promoted app.
    static constexpr float kRequestSeconds = 30;

    /// The one controller, or nullptr.
    static Controller* instance;

    Loader* loader = nullptr;    ///< the Loader on this object, found by Init
    std::string getURL;          ///< address of the app list (a setting; empty: never requested)
    std::string packageName;     ///< this game's package name, stored by Init
    std::shared_ptr<AppData> ownAppData;                      ///< the record of this game
    std::vector<std::shared_ptr<AppData>> allAppData;         ///< every record of the list
    std::vector<std::shared_ptr<AppData>> promotionAppData;   ///< the records this game promotes

    StudioEvent<> bannerReady, iconReady, videoReady;
    StudioEvent<int> metadataReady;   ///< with the index of the app being shown

    void Awake() override;
    void OnDestroy() override;

    /// Stores the loader and `packageName` and starts requesting the list.
    void Init(const std::string& packageName);
    /// Both lists hold at least one record.
    bool isReady() const { return !allAppData.empty() && !promotionAppData.empty(); }
    /// The app being promoted, or nullptr.
    AppData* CurrentAppData() const;
    /// This game's record is present and switched on.
    bool isActive() const { return ownAppData && ownAppData->active; }
    engine::TexturePtr GetIcon() const;
    engine::TexturePtr GetBanner() const;
    /// The current app's cached video path, "" without one.
    std::string GetVideo() const;
    /// The current app's Android store page, "" without a current app.
    std::string GetStoreURL() const;
    /// True when the app `bundleId` can be launched on this device (asked of the activity's
    /// package manager through the Java bridge); false on a null answer, a failure, or where
    /// there is no Java bridge.
    static bool CheckAppInstallation(const std::string& bundleId);

    int ShowingPackage() const;
    void SetShowingPackage(int value);
    int ShowCount() const;
    void SetShowCount(int value);

    /// A text of the app list arrived: fills the lists, turns the rotation, raises
    /// metadataReady and fetches the current app's pictures and video.
    void OnText(const std::string& text);

private:
    engine::Routine RequestRoutine();
    void FetchResources();
};

}  // namespace Tessaro::CrossPromotion
