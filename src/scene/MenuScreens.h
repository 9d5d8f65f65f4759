#pragma once
// The menu's screens, built on the UI canvas: the main menu (title and its shine, Play and
// Challenges with their best values, the gift button and its countdown, the 50-coin video,
// buy coins, the row of shop / settings / VIP / remove-ads / rate / Facebook buttons, and the
// help, more-games and privacy buttons the SDK switches on), and the panels over it: settings
// with its three toggles and Share, VIP, gift, daily bonus. Every overlay panel pops in with a
// short ease-out and has a way back. The builder binds each button to its MainMenu handler and
// fills the menu's references. Positions are canvas pixels (720 x 1280, origin at the centre).
// Main thread only.
#include <functional>

namespace engine {
class GameObject;
class Scene;
class SpriteAtlas;
}  // namespace engine

namespace menus {
class MainMenu;
class SocialController;
}  // namespace menus

namespace scene {

struct SceneData;

/// Adds the sprites the menu screens draw beyond the standard ones (the toggles "On" and
/// "Off", the daily cells and badges, the menu's icons, the title's shine) to `atlas`.
void AddMenuSprites(engine::SpriteAtlas& atlas);

/// Builds the menu's screens under `canvas` and wires them to `menu` and `social`.
void BuildMenuScreens(engine::Scene& scene, engine::GameObject& canvas, const SceneData& data, menus::MainMenu& menu,
                      menus::SocialController& social);

}  // namespace scene
