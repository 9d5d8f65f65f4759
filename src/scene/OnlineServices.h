#pragma once
// Builds the game's online services into the scene: the network clock (TimeInfo), the cross
// promotion's controller and loader, and the promotion's banner and video panel from
// assets/ui/promotion.json inside the main menu's panel. Their addresses and the clock's online
// switch come from services.json (ServicesSettings: a copy in the data directory wins). Adds the
// "promotion" and "timeInfo" members to the automation state line. Main thread only.
#include <filesystem>

#include "engine/storage/Result.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace scene {

namespace ui { struct Theme; }

/// `mainMenuPanel` is the panel the promotion's widgets go into.
engine::Result<void> BuildOnlineServices(engine::Scene& scene, const std::filesystem::path& assetsDir,
                                         const ui::Theme& theme, engine::GameObject& mainMenuPanel);

}  // namespace scene
