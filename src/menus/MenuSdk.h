#pragma once
// What the main menu asks of the publisher SDK directly (not through the studio bridge): the
// channel and its switches, the exit dialog and the help, more-games and privacy pages. One
// place, so that the menu's calls follow the SDK controller as it grows. Main thread only.
#include <functional>
#include <string>

namespace menus::sdk {

/// The store channel the SDK reports ("" without an SDK client).
std::string GetChannel();
/// The channel is "oppo" (no interstitials asked by the menu there).
bool IsOppo();
/// The app-information switches that show the help, more-games and privacy buttons.
bool IsHelp();
bool IsMore();
bool IsPrivacy();
bool IsProtocol();

/// Opens the SDK's exit dialog; `onConfirm` runs on the main thread when the player confirms.
void Exit(std::function<void()> onConfirm);
void OpenHelp();
void OnMoreGames();
void OpenPrivacy();

}  // namespace menus::sdk
