#pragma once
// The game's own UI sprites, added to the atlas beside the engine's standard ones by
// RegisterGameSprites. Sizes are natural pixel sizes on the 720 × 1280 canvas.
//
//   name               size      notes
//   coin               64        gold coin with a darker rim (own colours)
//   vip_badge          96 × 48   gold "VIP" badge (own colours)
//   knife_icon         24 × 80   knife silhouette for the knife bar (white, point up)
//   knife_icon_outline 24 × 80   its outline only (a knife already thrown)
#include "engine/render/SpriteAtlas.h"

namespace scene::art {

namespace GameSprites {
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kVipBadge = "vip_badge";
inline constexpr const char* kKnifeIcon = "knife_icon";
inline constexpr const char* kKnifeIconOutline = "knife_icon_outline";
}  // namespace GameSprites

/// Adds every sprite listed above to `atlas` (call Build afterwards). Adding them twice is a
/// programmer error.
void RegisterGameSprites(engine::SpriteAtlas& atlas);

}  // namespace scene::art
