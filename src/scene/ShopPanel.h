#pragma once
// The knife shop's panel "PnlShopKnife" (assets/ui/shop.json, its cell shop_cell.json): the
// turning 3D preview of the selected knife at the top, drawn by a camera of its own over the
// play field while the shop is open; the owned-knife counter; five swipeable pages of twelve
// cells with their dots; the draw button with its price, the video and VIP buttons; four pack
// buttons; the back button; the cover shown during a draw. This file binds the layout to the
// shop's components. The panel is built closed, then opened and closed once so that the shop
// makes its cells at launch. Main thread only.
#include "engine/storage/Result.h"

namespace engine {
class Scene;
class UiActions;
}  // namespace engine

namespace gameplay {
class GamePlayCTl;
class MenuLink;
}  // namespace gameplay

namespace menus { class ShopKnife; }

namespace scene {

class GameAssets;
struct Hud;

/// Render layer of the shop's preview models (seen only by the shop's camera).
inline constexpr int kShopPreviewLayer = 21;

/// Registers the shop's button handlers ("ClickUnlockRandom", "UnLockVip", "WatchVideo"); they
/// reach the shop through ShopKnife::instance_ once it exists.
void AddShopActions(engine::UiActions& actions);

/// Puts the shop's components on the built panel and its cells, builds the preview stage in the
/// world and makes the cells. `assets`, `game` and `menu` must outlive the scene. Fails, naming
/// them, when objects of the layout are missing.
engine::Result<menus::ShopKnife*> BuildShopPanel(engine::Scene& scene, const Hud& hud, GameAssets& assets,
                                                 gameplay::GamePlayCTl& game, gameplay::MenuLink& menu);

}  // namespace scene
