#pragma once
// ADsPromotion: puts the promoted app on the main menu: its banner (tap it to open the app's
// store page) and its video in a panel with a close button. The icon is downloaded but not
// shown. The scene sets the four references before the object wakes.
//
// When it starts: ShowBanner and ShowVideo listen to the controller's bannerReady and
// videoReady, the controller is started with this game's package name, then ActiveBanner and
// ActiveVideo listen too, so a picture is in place before its widget shows and a video plays
// before its panel opens. It stops listening when it goes. Main thread only.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

namespace engine {
class GameObject;
class UiTexture;
class VideoPlayer;
}  // namespace engine

namespace Tessaro::CrossPromotion {

class ADsPromotion : public engine::Component {
public:
    /// This game's package name, the one its own record in the app list carries.
    static constexpr const char* kPackageName = "com.tessaro.whirlgrove";
    /// Side of the icon widget, canvas pixels.
    static constexpr float kIconSize = 128;

    engine::UiTexture* sprIcon = nullptr;
    engine::UiTexture* sprBanner = nullptr;
    engine::VideoPlayer* videoPlayer = nullptr;
    engine::GameObject* PnlVideo_ = nullptr;

    void Start() override;
    void OnDestroy() override;

    void ShowBanner();
    void ShowVideo();
    void ShowIcon();
    void ActiveBanner();
    void ActiveVideo();
    void ActiveIcon();
    /// Stores the index of the app shown under "IDDangSuDung".
    void MetadataReady(int result);

    // Button handlers.
    void clickCrossPromotionGame();
    void CloseVideo();

private:
    /// Shows `picture` in `widget` at its pixel size; `shownId` is the picture store id in use.
    void Show(engine::UiTexture& widget, const engine::TexturePtr& picture, std::uint32_t& shownId);

    std::uint64_t subscriptions_[4] = {};
    std::uint32_t bannerId_ = 0, iconId_ = 0;
};

}  // namespace Tessaro::CrossPromotion
