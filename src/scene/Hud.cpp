#include "scene/Hud.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpritePaint.h"
#include "engine/render/StandardSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiCollider.h"
#include "engine/ui/Widget.h"
#include "scene/SceneData.h"
#include "scene/art/GameSprites.h"

namespace scene {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace Sprites = engine::Sprites;

namespace {

const Color kAccent = Color::Hex(0xff8a00);
const Color kBossRed = Color::Hex(0xe53935);
const Color kGold = Color::Hex(0xffc83d);
const Color kDim{0.05f, 0.04f, 0.12f, 0.72f};

struct Builder {
    engine::Scene& scene;

    GameObject& Node(const std::string& name, GameObject& parent, Vec2 pos = {0, 0}) {
        GameObject& go = scene.CreateObject(name, &parent.transform());
        go.transform().SetLocalPosition({pos.x, pos.y, 0});
        return go;
    }
    engine::Label& Text(const std::string& name, GameObject& parent, Vec2 pos, const std::string& text, float size,
                        bool bold = true, int depth = 10) {
        GameObject& go = Node(name, parent, pos);
        auto& label = go.AddComponent<engine::Label>(text, size);
        label.SetBold(bold);
        label.SetDepth(depth);
        return label;
    }
    engine::Label& Term(const std::string& name, GameObject& parent, Vec2 pos, const std::string& term, float size,
                        bool bold = true, int depth = 10) {
        engine::Label& label = Text(name, parent, pos, "", size, bold, depth);
        label.SetTerm(term);
        return label;
    }
    engine::Sprite& Picture(const std::string& name, GameObject& parent, Vec2 pos, const char* sprite, Vec2 size,
                            Color color = {1, 1, 1, 1}, int depth = 0) {
        GameObject& go = Node(name, parent, pos);
        auto& s = go.AddComponent<engine::Sprite>(sprite);
        s.SetSize(size);
        s.SetColor(color);
        s.SetDepth(depth);
        return s;
    }
    GameObject& Button(const std::string& name, GameObject& parent, Vec2 pos, const char* sprite, Vec2 size, Color color,
                       std::function<void()> onClick, int depth = 5) {
        engine::Sprite& s = Picture(name, parent, pos, sprite, size, color, depth);
        if (std::string(sprite) == Sprites::kPill) s.SetType(engine::SpriteType::Sliced);
        s.gameObject().AddComponent<engine::UiCollider>();
        s.gameObject().AddComponent<engine::Button>(std::move(onClick));
        return s.gameObject();
    }
    /// A full-screen dim cover that also keeps presses from reaching what lies under it.
    void Dim(GameObject& panel, Color color = kDim) {
        engine::Sprite& s = Picture("Dim", panel, {0, 0}, Sprites::kWhite, {2400, 3200}, color, -5);
        s.gameObject().AddComponent<engine::UiCollider>();
    }
    GameObject& Panel(const std::string& name, GameObject& parent, int depth, bool active) {
        GameObject& go = Node(name, parent);
        go.AddComponent<engine::Panel>(depth);
        // An empty rectangle of its own keeps the hit depth of the panel's children their own.
        go.AddComponent<engine::Widget>().SetSize({0, 0});
        go.SetActive(active);
        return go;
    }
};

/// Keeps a label whose text changes at run time (the stage label with a long boss name) within
/// `maxWidth` canvas pixels by scaling it down; measures only when the printed width changes.
class FitWidth : public engine::Component {
public:
    engine::Label* label = nullptr;
    float maxWidth = 0;
    /// A label shown with a new text is fitted before its first frame on screen.
    void OnEnable() override {
        lastWidth_ = -1;
        LateUpdate();
    }
    void LateUpdate() override {
        if (!label) return;
        const float width = label->printedSize().x;
        if (width == lastWidth_) return;
        lastWidth_ = width;
        const float s = width > maxWidth && width > 0 ? maxWidth / width : 1.0f;
        transform().SetLocalScale({s, s, 1});
    }

private:
    float lastWidth_ = -1;
};

engine::AnimationCurve BumpCurve() { return engine::AnimationCurve({{0, 0, 0, 6}, {0.3f, 1, 0, 0}, {1, 0, 0, 0}}); }
engine::AnimationCurve EaseOutBack() {
    return engine::AnimationCurve({{0, 0, 0, 3.5f}, {0.7f, 1.08f, 0, 0}, {1, 1, 0, 0}});
}

}  // namespace

void AddHudSprites(engine::SpriteAtlas& atlas) {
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
        c.SetErase(true);
        c.Circle({17, 22}, 4.5f, Color(1, 1, 1, 1));
        c.Circle({31, 22}, 4.5f, Color(1, 1, 1, 1));
        c.RoundRect({18, 31}, {30, 34}, 1.5f, Color(1, 1, 1, 1));
    });
    atlas.Add("Ribbon", 128, 64, [](std::uint8_t* p, int w, int h) {
        engine::SpriteCanvas c(p, w, h);
        c.Polygon({{0, 8}, {128, 8}, {116, 32}, {128, 56}, {0, 56}, {12, 32}}, Color(1, 1, 1, 1));
        c.ShadeVertical(1.0f, 0.78f);
    }, 20);
}

Hud BuildHud(engine::Scene& scene, const SceneData& data, const HudActions& actions) {
    Builder b{scene};
    Hud hud;
    GameObject& canvas = scene.CreateObject("UI");
    canvas.AddComponent<engine::Canvas>();
    hud.canvas = &canvas;

    // --- the run's heads-up display --------------------------------------------------------
    GameObject& play = b.Panel("PnlUIGamePlay", canvas, 0, false);
    hud.pnlGamePlayUi = &play;
    GameObject& top = b.Node("Top", play, {0, 560});
    top.AddComponent<engine::Widget>().SetAnchor(engine::AnchorX::None, engine::AnchorY::Top);
    hud.txtScore = &b.Text("TxtScore", top, {-330, 0}, "0", 88);
    hud.txtScore->SetPivot({0, 0.5f});
    hud.txtScore->SetAlignment(engine::TextAlign::Left);
    hud.txtStage = &b.Text("TxtStage", top, {0, 10}, "", 44);
    auto& fitStage = hud.txtStage->gameObject().AddComponent<FitWidth>();
    fitStage.label = hud.txtStage;
    fitStage.maxWidth = data.text.stageMaxWidth;
    GameObject& dots = b.Node("Dots", top, {-60, -42});
    for (int i = 0; i < 5; ++i) {
        const bool boss = i == 4;
        engine::Sprite& dot = b.Picture("Dot" + std::to_string(i), dots, {boss ? 120.0f : 30.0f * i, 0},
                                        boss ? "DotBoss" : (i == 0 ? "DotDone" : "Dot"), boss ? Vec2(34, 34) : Vec2(20, 20));
        auto& pulse = dot.gameObject().AddComponent<engine::TweenScale>();
        pulse.from = {1, 1, 1};
        pulse.to = {1.7f, 1.7f, 1};
        pulse.duration = data.tweens.dotPulseDuration;
        pulse.curve = BumpCurve();
        pulse.SetEnabled(false);
        if (boss) {
            auto& slide = dot.gameObject().AddComponent<engine::TweenPosition>();
            slide.from = {120, 0, 0};
            slide.to = {50, 0, 0};
            slide.duration = data.tweens.dotPulseDuration;
            slide.SetEnabled(false);
        }
        hud.dots.push_back(&dot.gameObject());
    }
    // The knife bars stand in the bottom-left corner (bottom-right in the left-hand layout).
    GameObject& corner = b.Node("KnifeBars", play, {-360, -640});
    corner.AddComponent<engine::Widget>().SetAnchor(engine::AnchorX::Left, engine::AnchorY::Bottom);
    const int cells = data.knifeBarCells;
    const float cellHeight = data.knifeBarCellHeight;
    const float gridY = 45 + cellHeight * float(cells - 1);
    for (int bar = 0; bar < 2; ++bar) {
        const bool outline = bar == 0;
        GameObject& grid = b.Node(outline ? "GridParentDF" : "GridParent", corner, {51.00006f, gridY});
        grid.AddComponent<engine::Grid>(Vec2(40, cellHeight), 0, engine::Grid::Arrangement::Vertical);
        for (int i = 0; i < cells; ++i) {
            engine::Sprite& cell = b.Picture("Cell" + std::to_string(i), grid, {0, -cellHeight * i}, art::GameSprites::kKnifeIcon,
                                             {24, 80}, outline ? Color(0.02f, 0.02f, 0.06f, 0.55f) : Color(1, 1, 1, 1),
                                             outline ? 1 : 2);
            cell.gameObject().SetActive(false);
        }
        (outline ? hud.gridParentDF : hud.gridParent) = &grid;
    }

    // --- coins, always on top ------------------------------------------------------------------
    GameObject& coins = b.Node("Coins", canvas, {250, 585});
    coins.AddComponent<engine::Widget>().SetAnchor(engine::AnchorX::Right, engine::AnchorY::Top);
    b.Picture("CoinIcon", coins, {70, 0}, art::GameSprites::kCoin, {48, 48}, {1, 1, 1, 1}, 500);
    hud.txtCoins = &b.Text("TxtCoins", coins, {30, 0}, "0", 40, true, 500);
    hud.txtCoins->SetPivot({1, 0.5f});
    hud.txtCoins->SetAlignment(engine::TextAlign::Right);
    hud.txtCoins->SetColor(kGold);

    // --- boss-fight intro and boss-defeated banner -----------------------------------------------
    GameObject& intro = b.Node("BossIntro", canvas);
    intro.AddComponent<engine::Widget>().SetSize({0, 0});
    engine::Label& fight = b.Term("TxtBossFight", intro, {0, 150}, "Boss Fight", 88, true, 30);
    fight.SetColor(kBossRed);
    fight.SetOutline(true);
    auto& fightMove = fight.gameObject().AddComponent<engine::TweenPosition>();
    fightMove.from = {0, 760, 0};
    fightMove.to = {0, 150, 0};
    fightMove.duration = data.tweens.introDuration;
    fightMove.curve = EaseOutBack();
    fightMove.SetEnabled(false);
    fight.gameObject().SetActive(false);
    hud.introTexts.push_back(&fightMove);
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? 1.0f : -1.0f;
        engine::Sprite& blade = b.Picture(side == 0 ? "IntroRight" : "IntroLeft", intro, {599 * s, 310}, "Knife1",
                                          {112, 336}, {1, 1, 1, 1}, 25);
        GameObject& go = blade.gameObject();
        auto& move = go.AddComponent<engine::TweenPosition>();
        move.duration = data.tweens.introDuration;
        move.curve = EaseOutBack();
        move.SetEnabled(false);
        auto& turn = go.AddComponent<engine::TweenRotation>();
        turn.from = {0, 0, 90 * s};
        turn.to = {0, 0, 35 * s};
        turn.duration = data.tweens.introDuration;
        turn.SetEnabled(false);
        auto& grow = go.AddComponent<engine::TweenScale>();
        grow.from = {0.5f, 0.5f, 1};
        grow.to = {1, 1, 1};
        grow.duration = data.tweens.introDuration;
        grow.SetEnabled(false);
        go.SetActive(false);
        hud.introPositions.push_back(&move);
        hud.introRotations.push_back(&turn);
        hud.introScales.push_back(&grow);
    }
    engine::Sprite& ribbon = b.Picture("BossDefeatedBanner", intro, {-469, 1049}, "Ribbon", {640, 130}, kBossRed, 40);
    ribbon.SetType(engine::SpriteType::Sliced);
    ribbon.transform().SetLocalEulerAngles({0, 0, 12});
    auto& bannerMove = ribbon.gameObject().AddComponent<engine::TweenPosition>();
    bannerMove.duration = data.tweens.bannerDuration;
    bannerMove.curve = EaseOutBack();
    bannerMove.SetEnabled(false);
    ribbon.gameObject().SetActive(false);
    hud.bannerMove = &bannerMove;
    engine::Label& bannerText = b.Text("TxtBossDefeated", ribbon.gameObject(), {0, 4}, "", 52, true, 41);
    bannerText.SetTerm("Boss defeated");
    auto& letters = bannerText.gameObject().AddComponent<engine::TweenLetters>();
    letters.duration = 0.5f;
    letters.SetEnabled(false);
    bannerText.gameObject().SetActive(false);
    hud.bannerLetters = &letters;

    // --- continue ----------------------------------------------------------------------------------
    GameObject& cont = b.Panel("PnlContinue", canvas, 100, false);
    hud.pnlContinue = &cont;
    b.Dim(cont);
    hud.txtScoreNow = &b.Text("TxtScoreNow", cont, {0, 360}, "[b]0", 110);
    b.Term("TxtContinue", cont, {0, 200}, "Continue?", 44);
    b.Picture("RingTrack", cont, {0, -20}, Sprites::kRingTrack, {280, 280}, {1, 1, 1, 0.35f}, 1);
    hud.countDown = &b.Picture("CircleCountDown", cont, {0, -20}, Sprites::kRing, {280, 280}, kAccent, 2);
    hud.countDown->SetType(engine::SpriteType::Filled);
    hud.countDown->SetFillDirection(engine::UiFill::Radial360);
    GameObject& video = b.Button("BtnContinue", cont, {0, -20}, Sprites::kButtonRound, {190, 190}, kAccent,
                                 actions.watchVideoToContinue, 3);
    b.Picture("Icon", video, {0, 0}, Sprites::kIconVideo, {96, 96}, {1, 1, 1, 1}, 4);
    engine::Label& noThanks = b.Term("BtnNoThank", cont, {0, -280}, "No, thanks", 34, false, 5);
    noThanks.gameObject().AddComponent<engine::UiCollider>(Vec2(320, 80));
    noThanks.gameObject().AddComponent<engine::Button>(actions.noThank);
    hud.btnNoThank = &noThanks.gameObject();

    // --- end of run -------------------------------------------------------------------------------
    GameObject& end = b.Panel("PnlEndGame", canvas, 100, false);
    hud.pnlEndGame = &end;
    b.Dim(end);
    b.Picture("Card", end, {0, 262}, Sprites::kPanel, {560, 430}, Color::Hex(0x2b2456), 0).SetType(engine::SpriteType::Sliced);
    hud.txtStageEndGame = &b.Text("TxtStageEndGame", end, {0, 400}, "", 56);
    hud.txtScoreEndGame = &b.Text("TxtScoreEndGame", end, {0, 240}, "0", 150);
    hud.txtBestScore = &b.Text("TxtBestScore", end, {0, 100}, "", 32, false);
    GameObject& replay = b.Button("BtnReplay", end, {0, -170}, Sprites::kButtonRound, {220, 220}, kAccent, actions.replay);
    b.Picture("Icon", replay, {0, 0}, Sprites::kIconReplay, {110, 110}, {1, 1, 1, 1}, 6);
    GameObject& home = b.Button("BtnHome", end, {-210, -170}, Sprites::kButtonRound, {130, 130},
                                Color::Hex(0x5b4a8a), actions.home);
    b.Picture("Icon", home, {0, 0}, Sprites::kIconHome, {70, 70}, {1, 1, 1, 1}, 6);

    // --- boss panel --------------------------------------------------------------------------------
    GameObject& boss = b.Panel("PnlBossDF", canvas, 100, false);
    hud.pnlBossDF = &boss;
    b.Dim(boss);
    b.Picture("Card", boss, {0, 40}, Sprites::kPanel, {560, 640}, Color::Hex(0x2b2456), 0).SetType(engine::SpriteType::Sliced);
    engine::Label& title = b.Term("TxtBossTitle", boss, {0, 290}, "Boss defeated", 52);
    title.SetColor(kBossRed);
    b.Picture("CoinIcon", boss, {-165, 150}, art::GameSprites::kCoin, {72, 72}, {1, 1, 1, 1}, 2);
    hud.txtCoinUGet = &b.Text("TxtCoinUGet", boss, {40, 150}, "", 48);
    GameObject& xcoin = b.Button("BtnXCoin", boss, {0, -10}, Sprites::kPill, {380, 110}, Color::Hex(0x43a047),
                                 actions.xCoinVideo);
    b.Picture("Icon", xcoin, {-140, 0}, Sprites::kIconVideo, {64, 64}, {1, 1, 1, 1}, 6);
    hud.txtXCoin = &b.Text("TxtXCoin", xcoin, {30, 0}, "", 40, true, 7);
    hud.btnXCoin = &xcoin;
    GameObject& goOn = b.Button("BtnContinueBoss", boss, {0, -170}, Sprites::kPill, {320, 100}, kAccent,
                                actions.continueBoss);
    b.Term("Text", goOn, {0, 0}, "Continue", 40, true, 7);

    // --- start panel ---------------------------------------------------------------------------------
    GameObject& menu = b.Panel("PnlUIMainMenu", canvas, 50, true);
    hud.pnlMainMenu = &menu;
    b.Dim(menu, {0.05f, 0.04f, 0.12f, 0.12f});
    // The title never grows past its margin, whatever the font measures on this machine.
    const float titleY = data.text.titleY;
    engine::Label& name = b.Text("TxtTitle", menu, {0, titleY}, "WHIRLGROVE", data.text.titleSize);
    auto& fitTitle = name.gameObject().AddComponent<FitWidth>();
    fitTitle.label = &name;
    fitTitle.maxWidth = data.text.titleMaxWidth;
    auto& bob = name.gameObject().AddComponent<engine::TweenPosition>();
    bob.from = {0, titleY - data.text.titleBob, 0};
    bob.to = {0, titleY + data.text.titleBob, 0};
    bob.duration = data.text.titleBobSeconds;
    bob.style = engine::TweenStyle::PingPong;
    bob.curve = engine::AnimationCurve::EaseInOut();
    GameObject& btnPlay = b.Button("BtnPlay", menu, {0, -250}, Sprites::kButtonRound, {240, 240}, kAccent, actions.play);
    b.Picture("Icon", btnPlay, {8, 0}, Sprites::kIconPlay, {120, 120}, {1, 1, 1, 1}, 6);
    hud.txtBestStage = &b.Text("TxtBestStage", menu, {0, -405}, "", 30, false);
    GameObject& btnChallenges = b.Button("BtnChallenges", menu, {0, -500}, Sprites::kPill, {340, 96},
                                         Color::Hex(0x5b4a8a), actions.playChallenges);
    b.Term("Text", btnChallenges, {0, 0}, "Challenges", 40, true, 7);
    hud.txtBestLevel = &b.Text("TxtBestLevel", menu, {-90, -585}, "", 28, false);
    hud.txtBestScoreChallenges = &b.Text("TxtBestScoreChallennges", menu, {110, -585}, "", 28, false);
    return hud;
}

}  // namespace scene
