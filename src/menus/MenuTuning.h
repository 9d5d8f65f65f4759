#pragma once
// The menu's tuning numbers in one place: the gift's cooldown and coin draw, the daily bonus
// progress fill, the buy-coins threshold, the VIP panel's slide and the frame-time overlay.
// These are rules of the meta-game, not looks; the screens' looks live in assets/.
#include <array>

namespace menus::tuning {

/// Seconds of game time from collecting the gift until it is ready again.
inline constexpr float kGiftCooldownSeconds = 300;
/// The gift pays a uniform whole number of coins from kGiftCoinMin to kGiftCoinMax, both included.
inline constexpr int kGiftCoinMin = 100;
inline constexpr int kGiftCoinMax = 199;
/// Seconds of game time the gift panel stays up after collecting.
inline constexpr float kGiftPanelSeconds = 2.5f;
/// Coins the rewarded video button pays.
inline constexpr int kVideoCoins = 50;

/// The daily bonus panel opens at most this many times in a profile's life (CountDaily -1 .. 4).
inline constexpr int kDailyOpenings = 5;
/// Fill of the daily progress sprite by CountDaily after an opening (0 .. 4).
inline constexpr std::array<float, kDailyOpenings> kDailyFill{0.15f, 0.3f, 0.5f, 0.7f, 1.0f};

/// Coins at or above which the buy-coins button shows white; below it, grey.
inline constexpr int kBuyCoinsThreshold = 250;
/// The buy-coins grey: red, green and blue 137 of 255, opaque.
inline constexpr float kDisabledGrey = 137.0f / 255.0f;

/// Canvas y of the VIP panel when slid out of view (it slides to y = 0).
inline constexpr float kVipHiddenY = -1454;

/// Smoothing factor of the frame-time overlay: each frame moves it this share of the way.
inline constexpr float kFrameTimeSmoothing = 0.1f;
/// The overlay's band and font size: the screen height divided (integer) by this.
inline constexpr int kFpsBandDivisor = 25;

}  // namespace menus::tuning
