#pragma once
// The named UI sprites every screen draws with, painted by RegisterStandardSprites: a generic UI
// kit (fills, buttons, panels, toggles, rings, icons). They are white so that the UI tints them
// (UiQuad::color); toggle tracks carry their own colours. Sizes are the natural pixel sizes on the
// 720 × 1280 canvas (pixel-perfect sizing). A game adds its own sprites to the same atlas.
//
//   name              size      notes
//   white             8 × 8     solid white, border 3 (fills, overlays, bars)
//   circle            128       plain disc
//   button_round      160       disc with a soft lower shade (round buttons)
//   pill              160 × 80  capsule, nine-slice border 38 (wide buttons, toasts)
//   panel             96 × 96   rounded rectangle, nine-slice border 40 (panels)
//   panel_outline     96 × 96   rounded-rectangle frame, nine-slice border 40
//   dot               32        small disc (stage dots)
//   dot_outline       32        ring (stage dot still to come)
//   toggle_on         120 × 64  switch, knob on the right, white (tint green)
//   toggle_off        120 × 64  switch, knob on the left, grey track
//   ring              200       thick ring for countdown fills (Radial360)
//   ring_track        200       thin, faint ring behind it
//   icon_play, icon_home, icon_replay, icon_shop, icon_settings, icon_gift, icon_video,
//   icon_star, icon_sound, icon_music, icon_vibrate, icon_close, icon_back, icon_lock,
//   icon_slash (a diagonal bar to lay over sound/music/vibrate when off)      96 each
#include "engine/render/SpriteAtlas.h"

namespace engine {

namespace Sprites {
inline constexpr const char* kWhite = "white";
inline constexpr const char* kCircle = "circle";
inline constexpr const char* kButtonRound = "button_round";
inline constexpr const char* kPill = "pill";
inline constexpr const char* kPanel = "panel";
inline constexpr const char* kPanelOutline = "panel_outline";
inline constexpr const char* kDot = "dot";
inline constexpr const char* kDotOutline = "dot_outline";
inline constexpr const char* kToggleOn = "toggle_on";
inline constexpr const char* kToggleOff = "toggle_off";
inline constexpr const char* kRing = "ring";
inline constexpr const char* kRingTrack = "ring_track";
inline constexpr const char* kIconPlay = "icon_play";
inline constexpr const char* kIconHome = "icon_home";
inline constexpr const char* kIconReplay = "icon_replay";
inline constexpr const char* kIconShop = "icon_shop";
inline constexpr const char* kIconSettings = "icon_settings";
inline constexpr const char* kIconGift = "icon_gift";
inline constexpr const char* kIconVideo = "icon_video";
inline constexpr const char* kIconStar = "icon_star";
inline constexpr const char* kIconSound = "icon_sound";
inline constexpr const char* kIconMusic = "icon_music";
inline constexpr const char* kIconVibrate = "icon_vibrate";
inline constexpr const char* kIconClose = "icon_close";
inline constexpr const char* kIconBack = "icon_back";
inline constexpr const char* kIconLock = "icon_lock";
inline constexpr const char* kIconSlash = "icon_slash";
}  // namespace Sprites

/// Adds every sprite listed above to `atlas` (call Build afterwards). Adding them twice is a
/// programmer error.
void RegisterStandardSprites(SpriteAtlas& atlas);

}  // namespace engine
