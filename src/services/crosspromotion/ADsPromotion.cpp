/*
 * Connects the controller's events to the menu's widgets. A raised event carries no data: the Show
 * handlers ask the controller for the current picture or video path and put it in place, and the
 * Active handlers switch the object on. Start and OnDestroy share the subscription handles; Show
 * and OnDestroy share the picture store ids, so that what was added is released.
 */
#include "services/crosspromotion/ADsPromotion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlatformServices.h"   // the URL opener
#include "engine/render/RenderSystem.h"          // the picture store
#include "engine/storage/Prefs.h"
#include "engine/ui/UiTexture.h"
#include "engine/video/VideoPlayer.h"
#include "services/crosspromotion/Controller.h"

namespace Tessaro::CrossPromotion {

void ADsPromotion::Start() {
    Controller* c = Controller::instance;
    if (!c) {
        engine::Log::Error("CrossPromotion: no controller in the scene");
        return;
    }
    subscriptions_[0] = c->bannerReady.Subscribe([this] { ShowBanner(); });
    subscriptions_[1] = c->videoReady.Subscribe([this] { ShowVideo(); });
    c->Init(kPackageName);
    subscriptions_[2] = c->bannerReady.Subscribe([this] { ActiveBanner(); });
    subscriptions_[3] = c->videoReady.Subscribe([this] { ActiveVideo(); });
}

void ADsPromotion::OnDestroy() {
    // The controller outlives the menu across scene loads: it must not call into a gone menu.
    if (Controller* c = Controller::instance) {
        c->bannerReady.Unsubscribe(subscriptions_[0]);
        c->videoReady.Unsubscribe(subscriptions_[1]);
        c->bannerReady.Unsubscribe(subscriptions_[2]);
        c->videoReady.Unsubscribe(subscriptions_[3]);
    }
    if (auto* renderer = scene().GetSystem<engine::RenderSystem>()) {
        renderer->ReleasePicture(bannerId_);
        renderer->ReleasePicture(iconId_);
    }
}

// `shownId` is the caller's member, bannerId_ or iconId_. The old id is released before it is
// overwritten, as nothing else here remembers it. `picture` must not be null: its size is read
// here, so ShowBanner and ShowIcon return early without one.
void ADsPromotion::Show(engine::UiTexture& widget, const engine::TexturePtr& picture, std::uint32_t& shownId) {
    auto* renderer = scene().GetSystem<engine::RenderSystem>();
    if (renderer) {
        renderer->ReleasePicture(shownId);
        shownId = renderer->AddPicture(picture);
    }
    widget.SetPicture(shownId, engine::Vec2(picture->width(), picture->height()));
    widget.MakePixelPerfect();
}

void ADsPromotion::ShowBanner() {
    Controller* c = Controller::instance;
    engine::TexturePtr banner = c ? c->GetBanner() : nullptr;
    if (!banner) {
        engine::Log::Info("No Banner");
        return;
    }
    if (sprBanner) Show(*sprBanner, banner, bannerId_);
}

void ADsPromotion::ShowIcon() {
    Controller* c = Controller::instance;
    engine::TexturePtr icon = c ? c->GetIcon() : nullptr;
    if (!icon) {
        engine::Log::Info("No Icon");
        return;
    }
    if (!sprIcon) return;
    Show(*sprIcon, icon, iconId_);
    // Must follow Show, which leaves the widget at the picture's own size: a 512 x 512 icon ends
    // up 128 x 128 here.
    sprIcon->SetSize(engine::Vec2(kIconSize, kIconSize));
}

void ADsPromotion::ShowVideo() {
    Controller* c = Controller::instance;
    const std::string video = c ? c->GetVideo() : std::string();
    if (video.empty()) {
        engine::Log::Info("No Video");
        return;
    }
    if (!videoPlayer) return;
    // The panel may still be closed; playback then starts as ActiveVideo opens it.
    videoPlayer->SetSource(video);
    videoPlayer->Play();
}

void ADsPromotion::ActiveBanner() {
    if (sprBanner) sprBanner->gameObject().SetActive(true);
}

void ADsPromotion::ActiveIcon() {
    if (sprIcon) sprIcon->gameObject().SetActive(true);
}

void ADsPromotion::ActiveVideo() {
    if (PnlVideo_) PnlVideo_->SetActive(true);
}

// This key is separate from the controller's "ShowingPackage", so writing it does not move the
// rotation.
void ADsPromotion::MetadataReady(int result) { engine::Prefs::SetInt("IDDangSuDung", result); }

void ADsPromotion::clickCrossPromotionGame() {
    Controller* c = Controller::instance;
    engine::PlatformServices::Current().OpenUrl(c ? c->GetStoreURL() : std::string());
}

// Hiding the panel and stopping the player are guarded separately, so a scene with just one of the
// two references still gets its half done.
void ADsPromotion::CloseVideo() {
    if (PnlVideo_) PnlVideo_->SetActive(false);
    if (videoPlayer) videoPlayer->Stop();
}

}  // namespace Tessaro::CrossPromotion
