#pragma once
// The screens of a run, built on one canvas: the heads-up display (score, stage label, five
// stage dots, the knife bar and its outline, coins), the continue panel with its countdown ring,
// the end panel, the boss-defeated banner and panel, and the boss-fight intro. (The menu's
// screens are MenuScreens.h.)
// Positions are canvas pixels (720 x 1280, origin at the centre, +y up). Main thread only.
#include <functional>
#include <vector>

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

struct SceneData;

/// What the panels' buttons call.
struct HudActions {
    std::function<void()> noThank, watchVideoToContinue, replay, home, shop, xCoinVideo, continueBoss;
};

/// References into the built screens.
struct Hud {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* pnlGamePlayUi = nullptr;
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

/// Cells of each knife bar.
inline constexpr int kDefaultBarCells = 12;

/// Adds the sprites the screens use beyond the standard ones ("Dot", "DotDone", "DotBoss",
/// "Ribbon") to `atlas`.
void AddHudSprites(engine::SpriteAtlas& atlas);

/// Builds every screen. `barCells` cells per knife bar.
Hud BuildHud(engine::Scene& scene, const SceneData& data, const HudActions& actions);

}  // namespace scene
