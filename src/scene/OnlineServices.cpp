/*
 * Sets up the clock and the cross promotion in a running scene. The settings are loaded first and
 * supply every address, then the clock and the promotion's controller and loader get objects of
 * their own, and last the banner and video widgets are built from their layout and handed to the
 * promotion component. Components receive their settings while their object is switched off, so
 * the order of adding, configuring and activating matters. Two state members registered at the end
 * read the live components each time they are asked. A layout that cannot be loaded, built or
 * bound ends the work with a failed result.
 */
#include "scene/OnlineServices.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/StateRegistry.h"
#include "engine/storage/Files.h"
#include "engine/storage/Json.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiTexture.h"
#include "engine/video/VideoPlayer.h"
#include "scene/ui/ScreenBuilder.h"
#include "scene/ui/ScreenLayout.h"
#include "sdk/utils/ServicesSettings.h"
#include "sdk/utils/TimeInfo.h"
#include "services/crosspromotion/ADsPromotion.h"
#include "services/crosspromotion/Controller.h"
#include "services/crosspromotion/Loader.h"

namespace scene {

namespace cp = Tessaro::CrossPromotion;

namespace {

// Settings go on a component before its object wakes, as the components expect.
template <class T, class Configure>
T& AddConfigured(engine::GameObject& object, Configure configure) {
    // The earlier state is remembered and put back instead of forcing the object on, so an object
    // that arrives switched off stays off.
    const bool wasActive = object.activeSelf();
    object.SetActive(false);
    T& component = object.AddComponent<T>();
    configure(component);
    object.SetActive(wasActive);
    return component;
}

}  // namespace

engine::Result<void> BuildOnlineServices(engine::Scene& scene, const std::filesystem::path& assetsDir,
                                         const ui::Theme& theme, engine::GameObject& mainMenuPanel) {
    const auto settings = Pivra::Utils::ServicesSettings::Load(assetsDir, engine::Files::PersistentDataPath());

    engine::GameObject& clockObject = scene.CreateObject("TimeInfo");
    auto& clock = AddConfigured<Pivra::Utils::TimeInfo>(clockObject, [&](Pivra::Utils::TimeInfo& t) {
        t.webServiceUrl = settings.timeInfoUrl;
        // The clock goes online only when the switch is on and there is an address to ask; an
        // empty address overrides the switch.
        t.online = settings.timeInfoOnline && !settings.timeInfoUrl.empty();
    });

    engine::GameObject& promotionObject = scene.CreateObject("CrossPromotion");
    // Two components share this object, so it is switched off by hand: the controller has its
    // address before either of them wakes.
    promotionObject.SetActive(false);
    auto& controller = promotionObject.AddComponent<cp::Controller>();
    promotionObject.AddComponent<cp::Loader>();
    controller.getURL = settings.appListUrl;
    promotionObject.SetActive(true);

    auto layout = ui::LoadScreenLayout(assetsDir / "ui" / "promotion.json", theme);
    if (!layout) return engine::Result<void>::Fail(layout.error());
    // The handlers go to the promotion component, made once the widgets exist.
    auto promotion = std::make_shared<cp::ADsPromotion*>(nullptr);
    engine::UiActions actions;
    // The handlers must exist before the widgets, and the component only after them, so both
    // handlers share a pointer that is filled in further down. Until then it is null and a click
    // does nothing. The handlers' copies keep the shared pointer alive after this function
    // returns.
    actions.Add({{"clickCrossPromotionGame", [promotion] { if (*promotion) (*promotion)->clickCrossPromotionGame(); }},
                 {"CloseVideo", [promotion] { if (*promotion) (*promotion)->CloseVideo(); }}});
    ui::ScreenObjects objects;
    if (auto built = objects.Build(scene, mainMenuPanel.transform(), layout.value(), actions); !built)
        return built;
    std::vector<std::string> missing;
    engine::GameObject* root = objects.RequireObject("ADsPromotion", missing);
    auto* banner = objects.Require<engine::UiTexture>("sprBanner", missing);
    auto* icon = objects.Require<engine::UiTexture>("sprIcon", missing);
    engine::GameObject* panel = objects.RequireObject("PnlVideo", missing);
    engine::GameObject* screen = objects.RequireObject("videoPlayer", missing);
    // The order of the test matters: the video screen is dereferenced only when nothing was
    // reported missing.
    if (!missing.empty() || !screen->GetComponent<engine::UiTexture>())
        return engine::Result<void>::Fail("promotion.json lacks what the promotion binds (ADsPromotion, sprBanner, "
                                          "sprIcon, PnlVideo, videoPlayer with pictures)");
    auto& player = screen->AddComponent<engine::VideoPlayer>();
    *promotion = &AddConfigured<cp::ADsPromotion>(*root, [&](cp::ADsPromotion& p) {
        p.sprBanner = banner;
        p.sprIcon = icon;
        p.videoPlayer = &player;
        p.PnlVideo_ = panel;
    });

    // The callback keeps the widgets and the player beyond this function, so they must live as
    // long as the state can be asked for.
    engine::AddStateMember(scene, "promotion", [banner, panel, &player] {
        // The controller is looked up at each call instead of being captured. Without a controller
        // or a current app, the app is reported as an empty text.
        const cp::Controller* c = cp::Controller::instance;
        const cp::AppData* app = c ? c->CurrentAppData() : nullptr;
        engine::JsonValue state = engine::JsonValue::Object();
        state.Set("app", app ? app->packageName : std::string());
        // True needs both a visible banner and a picture in it, so a shown but still empty banner
        // counts as false.
        state.Set("banner", banner->isActiveAndEnabled() && banner->picture() != 0);
        engine::JsonValue size = engine::JsonValue::Array();
        // Sizes are cut to whole pixels: 319.6 is reported as 319.
        size.Push(static_cast<int>(banner->pixelSize().x));
        size.Push(static_cast<int>(banner->pixelSize().y));
        state.Set("bannerSize", size);
        state.Set("video", player.isPlaying());
        state.Set("videoPanel", panel->activeInHierarchy());
        state.Set("videoFrames", static_cast<std::int64_t>(player.framesShown()));
        return state.Dump();
    });
    engine::AddStateMember(scene, "timeInfo", [&clock] {
        engine::JsonValue state = engine::JsonValue::Object();
        state.Set("online", clock.online);
        state.Set("fetched", clock.IsDataFetched());
        state.Set("now", clock.GetCurrentDateTime().ToString());
        state.Set("totalSeconds", clock.GetCurrentTotalSeconds());
        return state.Dump();
    });
    return engine::Result<void>::Ok();
}

}  // namespace scene
