/*
 * Loads the screen layouts, paints the extra sprites they use and turns them into scene objects
 * with the references a run needs. Data flows one way: LoadScreens gives a Screens, then BuildHud
 * builds its layouts on one canvas, looks the objects up by name and hands back a Hud. The button
 * handlers have to be in `actions` before BuildHud runs. Loading stops at the first bad file,
 * while binding gathers the gaps it finds and reports them in one error.
 */
#include "scene/Hud.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpritePaint.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace scene {

using engine::Color;
using engine::GameObject;

// Asks the layouts one after another until one knows the name. shopCell is kept apart from
// `layouts`, so its objects are not found here.
const ui::LayoutNode* Screens::Find(std::string_view name) const {
    for (const ui::ScreenLayout& layout : layouts)
        if (const ui::LayoutNode* node = layout.Find(name)) return node;
    return nullptr;
}

engine::Result<Screens> LoadScreens(const std::filesystem::path& uiDir) {
    Screens screens;
    // The theme comes first because each layout is read against it.
    auto theme = ui::LoadTheme(uiDir / "theme.json");
    if (!theme) return engine::Result<Screens>::Fail(theme.error());
    screens.theme = std::move(theme).value();
    for (const char* file : kScreenFiles) {
        auto layout = ui::LoadScreenLayout(uiDir / file, screens.theme);
        if (!layout) return engine::Result<Screens>::Fail(layout.error());
        // Pushed in the order of kScreenFiles, which BuildHud keeps when it builds and Find when
        // it searches.
        screens.layouts.push_back(std::move(layout).value());
    }
    // The cell is only loaded here; BuildHud does not build it with the other screens.
    auto cell = ui::LoadScreenLayout(uiDir / kShopCellFile, screens.theme);
    if (!cell) return engine::Result<Screens>::Fail(cell.error());
    screens.shopCell = std::move(cell).value();
    return engine::Result<Screens>::Ok(std::move(screens));
}

void AddHudSprites(engine::SpriteAtlas& atlas) {
    // "Dot" stands for the whole set: it is added first, so finding it means an earlier call has
    // been here.
    if (atlas.Find("Dot")) return;
    atlas.Add("Dot", 32, 32, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.Ring({16, 16}, 11, 3.5f, Color(1, 1, 1, 0.85f));
    });
    atlas.Add("DotDone", 32, 32, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.Circle({16, 16}, 12.5f, Color(1, 1, 1, 1));
    });
    atlas.Add("DotBoss", 48, 48, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.Circle({24, 24}, 20, Color(1, 1, 1, 1));
        // From here shapes cut holes out of the disc: two round ones at x 17 and 31, seven pixels
        // either side of the middle at 24, and a flat one below them.
        c.SetErase(true);
        c.Circle({17, 22}, 4.5f, Color(1, 1, 1, 1));
        c.Circle({31, 22}, 4.5f, Color(1, 1, 1, 1));
        c.RoundRect({18, 31}, {30, 34}, 1.5f, Color(1, 1, 1, 1));
    });
    atlas.Add("Ribbon", 128, 64, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        // The ends are notched by 12 pixels: at mid-height, y 32, the right edge steps in from 128
        // to 116 and the left from 0 to 12.
        c.Polygon({{0, 8}, {128, 8}, {116, 32}, {128, 56}, {0, 56}, {12, 32}}, Color(1, 1, 1, 1));
        c.ShadeVertical(1.0f, 0.78f);
    }, 20);
}

engine::Result<Hud> BuildHud(engine::Scene& scene, const Screens& screens, const engine::UiActions& actions,
                             int barCells) {
    Hud hud;
    GameObject& canvas = scene.CreateObject("UI");
    canvas.AddComponent<engine::Canvas>();
    hud.canvas = &canvas;
    for (const ui::ScreenLayout& layout : screens.layouts)
        if (auto built = hud.objects.Build(scene, canvas.transform(), layout, actions); !built)
            return engine::Result<Hud>::Fail(built.error());

    const ui::ScreenObjects& o = hud.objects;
    // Gathers what was not found until the check at the end, so one run lists the gaps of a layout
    // edit together. Until then a pointer may be null, and code in between must test it before
    // use.
    std::vector<std::string> missing;
    hud.pnlGamePlayUi = o.RequireObject("PnlUIGamePlay", missing);
    hud.pnlMainMenu = o.RequireObject("PnlUIMainMenu", missing);
    hud.txtScore = o.Require<engine::Label>("TxtScore", missing);
    hud.txtStage = o.Require<engine::Label>("TxtStage", missing);
    hud.txtCoins = o.Require<engine::Label>("TxtCoins", missing);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Dot" + std::to_string(i);
        if (GameObject* dot = o.RequireObject(name, missing)) {
            hud.dots.push_back(dot);
            // The first four dots need a sprite and a scale tween; index 4, the boss dot, needs a
            // position tween as well. A dot that lacks one is already in `dots`, but its entry in
            // `missing` makes the whole build fail.
            if (!dot->GetComponent<engine::Sprite>() || !dot->GetComponent<engine::TweenScale>() ||
                (i == 4 && !dot->GetComponent<engine::TweenPosition>()))
                missing.push_back(name + " (a sprite with a scale tween; the boss dot also a position tween)");
        }
    }
    hud.gridParent = o.RequireObject("GridParent", missing);
    hud.gridParentDF = o.RequireObject("GridParentDF", missing);
    // Both bars must have exactly barCells children: with barCells 12, a grid of 11 or 13 fails. A
    // null grid is passed over, as there is nothing to count.
    for (GameObject* grid : {hud.gridParent, hud.gridParentDF})
        if (grid && int(grid->transform().childCount()) != barCells)
            missing.push_back(grid->name() + " with " + std::to_string(barCells) +
                              " cells (scene.json knifeBarCells)");
    hud.pnlContinue = o.RequireObject("PnlContinue", missing);
    hud.btnNoThank = o.RequireObject("BtnNoThank", missing);
    hud.txtScoreNow = o.Require<engine::Label>("TxtScoreNow", missing);
    hud.countDown = o.Require<engine::Sprite>("CircleCountDown", missing);
    hud.pnlEndGame = o.RequireObject("PnlEndGame", missing);
    hud.txtStageEndGame = o.Require<engine::Label>("TxtStageEndGame", missing);
    hud.txtScoreEndGame = o.Require<engine::Label>("TxtScoreEndGame", missing);
    hud.pnlBossDF = o.RequireObject("PnlBossDF", missing);
    hud.txtCoinUGet = o.Require<engine::Label>("TxtCoinUGet", missing);
    hud.txtXCoin = o.Require<engine::Label>("TxtXCoin", missing);
    hud.btnXCoin = o.RequireObject("BtnXCoin", missing);
    hud.bannerMove = o.Require<engine::TweenPosition>("BossDefeatedBanner", missing);
    hud.bannerLetters = o.Require<engine::TweenLetters>("TxtBossDefeated", missing);
    if (auto* t = o.Require<engine::TweenPosition>("TxtBossFight", missing)) hud.introTexts.push_back(t);
    // Index 0 comes from the right, index 1 from the left.
    for (const char* side : {"IntroRight", "IntroLeft"}) {
        auto* move = o.Require<engine::TweenPosition>(side, missing);
        auto* turn = o.Require<engine::TweenRotation>(side, missing);
        auto* grow = o.Require<engine::TweenScale>(side, missing);
        // The three lists grow together or not at all, so one index means the same side in each of
        // them.
        if (move && turn && grow) {
            hud.introPositions.push_back(move);
            hud.introRotations.push_back(turn);
            hud.introScales.push_back(grow);
        }
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
        return engine::Result<Hud>::Fail("the screens in assets/ui lack what the game binds: " + list);
    }
    // The references point at scene objects, not into `hud`, so they stay good when it is moved.
    return engine::Result<Hud>::Ok(std::move(hud));
}

}  // namespace scene
