#pragma once
// The knife shop's panel "PnlShopKnife": the turning 3D preview of the selected knife at the top
// (drawn by a camera of its own over the play field while the shop is open), the owned-knife
// counter, five swipeable pages of twelve cells with their dots, the draw button with its price,
// the video and VIP buttons, four pack buttons, the back button and the cover shown during a
// draw. The panel is built closed, but it is opened and closed once while the scene is built so
// that the shop makes its cells at launch. Main thread only.
#include <functional>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace gameplay {
class GamePlayCTl;
class MenuLink;
}  // namespace gameplay

namespace menus { class ShopKnife; }

namespace scene {

class GameAssets;

/// What the shop's buttons call besides the shop itself.
struct ShopActions {
    std::function<void()> close;        ///< the back button (the main menu's ShowShopKnife)
};

/// Render layer of the shop's preview models (seen only by the shop's camera).
inline constexpr int kShopPreviewLayer = 21;

/// Builds the shop panel under `canvas` and its preview stage in the world; returns the shop.
/// `assets`, `game` and `menu` must outlive the scene.
menus::ShopKnife& BuildShopPanel(engine::Scene& scene, engine::GameObject& canvas, GameAssets& assets,
                                 gameplay::GamePlayCTl& game, gameplay::MenuLink& menu, const ShopActions& actions);

}  // namespace scene
