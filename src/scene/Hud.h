#pragma once
// The screens of a run, built on one canvas from the layouts in assets/ui/ (see its README):
// the heads-up display (score, stage label, five stage dots, the knife bar and its outline,
// coins), the boss-fight intro and the boss-defeated banner, the continue panel with its
// countdown ring, the end panel, the boss panel, and the start panel. This file keeps only the
// binding: which files make the screens, and the references the controllers hold, found by
// object name. Positions are canvas pixels (720 x 1280, origin at the centre, +y up).
// Main thread only.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/Result.h"
#include "engine/ui/UiActions.h"
#include "scene/ui/ScreenBuilder.h"
#include "scene/ui/ScreenLayout.h"

namespace engine {
class GameObject;
class Label;
class Scene;
class SpriteAtlas;
class Sprite;
class TweenLetters;
class TweenPosition;
class TweenRotation;
class TweenScale;
}  // namespace engine

namespace scene {

/// The screen files under assets/ui/, in drawing order (a later screen draws over an earlier
/// one at equal depth). Screens added by other parts of the game go in this list.
inline constexpr const char* kScreenFiles[] = {"hud.json",     "boss_intro.json", "continue.json", "end.json",
                                               "boss.json",    "start.json",      "shop.json",     "settings.json",
                                               "vip.json",     "daily.json",      "gift.json"};
/// The knife shop's cell, built once per knife under the shop's pages (not under the canvas).
inline constexpr const char* kShopCellFile = "shop_cell.json";

/// The theme and the screen layouts, read at start (so that a layout edit needs no rebuild).
struct Screens {
    ui::Theme theme;
    std::vector<ui::ScreenLayout> layouts;
    ui::ScreenLayout shopCell;   ///< kShopCellFile
    /// The first object named `name` in any layout, in file order; nullptr when there is none.
    const ui::LayoutNode* Find(std::string_view name) const;
};

/// Reads theme.json and every file of kScreenFiles from `uiDir`; the error names the file and
/// the JSON path at fault.
engine::Result<Screens> LoadScreens(const std::filesystem::path& uiDir);

/// References into the built screens.
struct Hud {
    engine::GameObject* canvas = nullptr;
    ui::ScreenObjects objects;                 ///< every built object by name
    engine::GameObject* pnlGamePlayUi = nullptr;
    engine::GameObject* pnlMainMenu = nullptr;
    engine::Label* txtScore = nullptr;
    engine::Label* txtStage = nullptr;
    engine::Label* txtCoins = nullptr;
    std::vector<engine::GameObject*> dots;
    engine::GameObject* gridParent = nullptr;
    engine::GameObject* gridParentDF = nullptr;
    // continue
    engine::GameObject* pnlContinue = nullptr;
    engine::GameObject* btnNoThank = nullptr;
    engine::Label* txtScoreNow = nullptr;
    engine::Sprite* countDown = nullptr;
    // end
    engine::GameObject* pnlEndGame = nullptr;
    engine::Label *txtStageEndGame = nullptr, *txtScoreEndGame = nullptr;
    // boss
    engine::GameObject* pnlBossDF = nullptr;
    engine::Label* txtCoinUGet = nullptr;
    engine::Label* txtXCoin = nullptr;
    engine::GameObject* btnXCoin = nullptr;
    engine::TweenPosition* bannerMove = nullptr;
    engine::TweenLetters* bannerLetters = nullptr;
    std::vector<engine::TweenPosition*> introTexts;
    std::vector<engine::TweenPosition*> introPositions;
    std::vector<engine::TweenRotation*> introRotations;
    std::vector<engine::TweenScale*> introScales;
};

/// Adds the sprites the screens use beyond the standard ones ("Dot", "DotDone", "DotBoss",
/// "Ribbon") to `atlas`.
void AddHudSprites(engine::SpriteAtlas& atlas);

/// Builds every screen of `screens` on a new canvas object "UI", binding buttons through
/// `actions`, and finds the references. `barCells` is the number of cells each knife bar must
/// hold. Fails, naming what is wrong, on a missing handler, object or component.
engine::Result<Hud> BuildHud(engine::Scene& scene, const Screens& screens, const engine::UiActions& actions,
                             int barCells);

}  // namespace scene
