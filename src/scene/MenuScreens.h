#pragma once
// The binding of the menu's screens, whose layouts are data (assets/ui/start.json, settings.json,
// vip.json, daily.json, gift.json): the main menu (title and its shine, Play and Challenges with
// their best values, the gift and its countdown, the 50-coin video, buy coins, the bottom row of
// shop / settings / VIP / remove-ads / rate / Facebook, and the help, more-games and privacy
// buttons the SDK switches on) and the panels over it. This file registers the handlers the
// layouts name, finds the references the menu holds, adds the components that carry behaviour
// (toggles, daily cells, pop-ins) and paints the menu's sprites. Main thread only.
#include "engine/storage/Result.h"
#include "engine/ui/UiActions.h"
#include "scene/ui/ScreenBuilder.h"

namespace engine {
class GameObject;
class Scene;
class SpriteAtlas;
}  // namespace engine

namespace menus {
class MainMenu;
}  // namespace menus

namespace scene {

struct SceneData;

/// Adds the sprites the menu screens draw beyond the standard ones (the toggles "On" and
/// "Off", the daily cells and badges, the menu's icons, the title's shine) to `atlas`.
void AddMenuSprites(engine::SpriteAtlas& atlas);

/// Registers the menu's button handlers (the layouts in assets/ui name them) in `actions`.
void RegisterMenuActions(engine::UiActions& actions, menus::MainMenu& menu);

/// Finds the menu's screens among the built `objects` and wires them to `menu`: the references
/// the menu holds, the settings toggles, the daily bonus cells (their ids and coins from `data`)
/// and the cards that pop in. Fails naming every missing object or component.
engine::Result<void> BindMenuScreens(engine::Scene& scene, const ui::ScreenObjects& objects, const SceneData& data,
                                     menus::MainMenu& menu);

}  // namespace scene
