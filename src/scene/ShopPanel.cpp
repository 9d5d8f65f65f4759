#include "scene/ShopPanel.h"

#include <string>

#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/ui/CenterOnChild.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollView.h"
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"
#include "gameplay/ID.h"
#include "gameplay/MenuLink.h"
#include "menus/BtnKnifeInShop.h"
#include "menus/BtnPack.h"
#include "menus/ScrollViewCTL.h"
#include "menus/ShopKnife.h"
#include "menus/ShopKnifePreview.h"
#include "scene/GameAssets.h"
#include "scene/UiBuilder.h"

namespace scene {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace Sprites = engine::Sprites;

namespace {

// Layout, canvas pixels (720 x 1280, origin at the centre, +y up).
constexpr int kPanelDepth = 60;           ///< above the start panel, below the run's dialogs
constexpr int kCoverDepth = 200;          ///< the draw's cover, above every shop widget
constexpr float kPageWidth = 720;         ///< pages stand side by side, one viewport apart
const Vec2 kViewport{720, 620};
constexpr float kViewportY = -72;
const Vec2 kCellSpacing{206, 152};        ///< from one cell's centre to the next
const Vec2 kCellSize{188, 138};
constexpr float kIconTilt = -45;          ///< degrees: the knives lie across their cells
constexpr float kCounterY = 250;
constexpr float kDotsY = -404;
constexpr float kDotSpacing = 34;
constexpr float kButtonsY = -522;
constexpr float kTopY = 585;
/// Where the preview knife stands (canvas y) and its size in world units per model unit.
constexpr float kPreviewY = 452;
constexpr float kPreviewScale = 1.5f;
constexpr float kPreviewDepth = 6;        ///< world units in front of the play field's camera
constexpr float kPreviewTurnSeconds = 7;  ///< one slow turn, real time
const Vec2 kPackSpacing{275, 140};
constexpr float kPackTopY = 475;

const Color kAccent = Color::Hex(0xff8a00);
const Color kGold = Color::Hex(0xffc83d);
const Color kGreen = Color::Hex(0x43a047);
const Color kCard = Color::Hex(0x362d6b);
const Color kCardLight = Color::Hex(0x5b4a8a);
const Color kVipInk = Color::Hex(0x6b3d00);

/// Shows the preview stage while the shop is open and hides the start panel under it, whose
/// title would otherwise stand in the preview.
class ShopStage : public engine::Component {
public:
    GameObject* stage = nullptr;
    engine::Panel* covered = nullptr;
    void OnEnable() override {
        if (stage) stage->SetActive(true);
        if (covered) covered->SetAlpha(0);
    }
    void OnDisable() override {
        if (stage) stage->SetActive(false);
        if (covered) covered->SetAlpha(1);
    }
};

/// One shop cell: card, selection mark, knife picture, VIP badge; a button that drags the pages.
GameObject& BuildCell(engine::Scene& scene, engine::Transform* parent, Vec2 iconSize, const engine::MaterialPtr& locked) {
    UiBuilder b{scene};
    GameObject& go = scene.CreateObject("BtnKnife", parent);
    auto& card = go.AddComponent<engine::Sprite>(Sprites::kPanel);
    card.SetType(engine::SpriteType::Sliced);
    card.SetSize(kCellSize);
    card.SetColor(kCard);
    card.SetDepth(2);
    go.AddComponent<engine::UiCollider>();
    auto& cell = go.AddComponent<menus::BtnKnifeInShop>();
    go.AddComponent<engine::Button>([&cell] { cell.Click(); });
    cell.dragScrollView_ = &go.AddComponent<engine::DragScrollView>();
    cell.iconPixelSize = iconSize;
    cell.Material_[1] = locked;
    engine::Sprite& select = b.Picture("SpriteSelect", go, {0, 0}, Sprites::kPanelOutline,
                                       {kCellSize.x + 10, kCellSize.y + 10}, kAccent, 3);
    select.SetType(engine::SpriteType::Sliced);
    select.gameObject().SetActive(false);
    cell.SpriteSelect_ = &select;
    engine::Sprite& knife = b.Picture("SpriteKnife", go, {0, 0}, Sprites::kKnifeIcon, iconSize, {1, 1, 1, 1}, 4);
    knife.transform().SetLocalEulerAngles({0, 0, kIconTilt});
    cell.SpriteKnife_ = &knife;
    engine::Label& vip = b.Text("TxtVip", go, {58, 44}, "VIP", 20, true, 6);
    vip.SetColor(kVipInk);
    vip.SetShadow(false);
    b.Picture("Badge", vip.gameObject(), {0, 0}, Sprites::kPill, {62, 30}, kGold, 5).SetType(engine::SpriteType::Sliced);
    vip.gameObject().SetActive(false);
    cell.TxtVip_ = &vip;
    go.SetActive(false);
    return go;
}

/// The preview stage: a camera that draws only the preview layer over the play field (its own
/// background hides the field), and one preview model per knife, built when first shown.
GameObject& BuildPreviewStage(engine::Scene& scene, GameAssets& assets, const engine::Camera& mainCamera,
                              menus::ShopKnife& shop) {
    GameObject& stage = scene.CreateObject("ShopStage");
    stage.SetActive(false);   // nothing under it wakes before it is filled
    GameObject& cameraObject = scene.CreateObject("ShopCamera", &stage.transform());
    cameraObject.transform().SetPosition(mainCamera.transform().position());
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = mainCamera.orthographicSize;
    camera.depth = mainCamera.depth + 1;
    camera.cullingMask = 1u << kShopPreviewLayer;
    camera.clear = engine::CameraClear::Gradient;

    GameObject& show = scene.CreateObject("KnifeShowInShop", &stage.transform());
    const float canvasToWorld = mainCamera.orthographicSize / 640.0f;
    const engine::Vec3 eye = mainCamera.transform().position();
    show.transform().SetPosition({eye.x, eye.y - kPreviewY * canvasToWorld, eye.z + kPreviewDepth});
    auto& turn = show.AddComponent<engine::TweenRotation>();
    turn.from = {0, 0, 0};
    turn.to = {0, 360, 0};
    turn.duration = kPreviewTurnSeconds;
    turn.style = engine::TweenStyle::Loop;
    turn.ignoreTimeScale = true;
    for (int id = 1; id <= menus::ShopRules::kKnives; ++id) {
        GameObject& child = scene.CreateObject("KnifeShow" + std::to_string(id), &show.transform());
        child.AddComponent<gameplay::ID>(id);
        auto& preview = child.AddComponent<menus::ShopKnifePreview>();
        preview.build = [&scene, &assets, id](GameObject& parent) {
            GameObject& model = assets.knives->BuildModel(scene, &parent.transform(), id);
            // The model's blade runs along its -z: tipped up the screen, flat side to the eye.
            model.transform().SetLocalEulerAngles({-90, 0, 0});
            model.transform().SetLocalScale({kPreviewScale, kPreviewScale, kPreviewScale});
            model.SetLayerRecursively(kShopPreviewLayer);
        };
        child.SetActive(false);
    }
    shop.KnifeShowInShop_ = &show;
    return stage;
}

}  // namespace

menus::ShopKnife& BuildShopPanel(engine::Scene& scene, GameObject& canvas, GameAssets& assets,
                                 gameplay::GamePlayCTl& game, gameplay::MenuLink& menu, const ShopActions& actions) {
    UiBuilder b{scene};
    GameObject& panel = b.Panel("PnlShopKnife", canvas, kPanelDepth, false);
    // Every press on the shop stays in the shop.
    panel.AddComponent<engine::UiCollider>(Vec2(2400, 3200));
    auto& shop = panel.AddComponent<menus::ShopKnife>();
    shop.gamePlayCTl_ = &game;
    shop.mainMenu = &menu;

    const art::KnifeArtSettings& art = assets.knives->settings();
    const Vec2 iconSize{float(art.iconWidth), float(art.iconHeight)};
    auto locked = engine::MakeMaterial(art.lockedFill);
    locked->specular = 0.5f;
    locked->shininess = 60;
    locked->emission = art.lockedRim;

    // --- top: back, preview, packs, counter -------------------------------------------------
    GameObject& top = b.Node("Top", panel, {0, kTopY});
    top.AddComponent<engine::Widget>().SetAnchor(engine::AnchorX::None, engine::AnchorY::Top);
    GameObject& back = b.Button("BtnShowShopKnife", top, {-300, 0}, Sprites::kButtonRound, {96, 96}, kCardLight,
                                actions.close, 20);
    b.Picture("Icon", back, {0, 0}, Sprites::kIconBack, {56, 56}, {1, 1, 1, 1}, 21);
    const gameplay::Func* func = gameplay::Func::instance;
    for (int pack = 1; pack <= 4; ++pack) {
        const float x = (pack % 2 == 1 ? -1.0f : 1.0f) * kPackSpacing.x;
        const float y = kPackTopY - kPackSpacing.y * float((pack - 1) / 2);
        GameObject& button = b.Node("BtnPack" + std::to_string(pack), panel, {x, y});
        auto& card = button.AddComponent<engine::Sprite>(Sprites::kPanel);
        card.SetType(engine::SpriteType::Sliced);
        card.SetSize({132, 118});
        card.SetColor(kCardLight);
        card.SetDepth(10);
        button.AddComponent<engine::UiCollider>();
        auto& btnPack = button.AddComponent<menus::BtnPack>();
        btnPack.ID = pack;
        button.AddComponent<engine::Button>([&btnPack] { btnPack.Click(); });
        const std::vector<int> knives = func ? func->AllKnifePackShop(pack) : std::vector<int>{};
        // First child: the offer, hidden once the pack is owned.
        engine::Sprite& offer = b.Picture("Offer", button, {0, -52}, Sprites::kPill, {104, 40}, kAccent, 12);
        offer.SetType(engine::SpriteType::Sliced);
        b.Text("TxtCount", offer.gameObject(), {0, 0}, "+" + std::to_string(knives.size()), 26, true, 13);
        for (std::size_t k = 0; k < knives.size() && k < 3; ++k) {
            const std::string sprite = func->NodeWeaponShop(knives[k])["NameSprite"].AsString();
            engine::Sprite& icon = b.Picture("Icon" + std::to_string(k), button, {-26 + 26.0f * float(k), 10},
                                             sprite.c_str(), iconSize * 0.3f, {1, 1, 1, 1}, 11 + int(k));
            icon.transform().SetLocalEulerAngles({0, 0, -20.0f + 20.0f * float(k)});
        }
    }
    b.Picture("CounterIcon", panel, {-62, kCounterY}, Sprites::kKnifeIcon, {14, 46}, kGold, 10)
        .transform().SetLocalEulerAngles({0, 0, -30});
    shop.TxtNumKnifeHave_ = &b.Text("TxtNumKnifeHave", panel, {14, kCounterY}, "0/60", 40);

    // --- the pages ------------------------------------------------------------------------------
    GameObject& scrollObject = b.Node("ScrollView", panel, {0, kViewportY});
    scrollObject.AddComponent<engine::Widget>(kViewport);
    scrollObject.AddComponent<engine::UiCollider>();
    auto& scroll = scrollObject.AddComponent<engine::ScrollView>(engine::ScrollView::Movement::Horizontal);
    GameObject& pages = b.Node("Pages", scrollObject);
    pages.AddComponent<engine::Widget>().SetSize({0, 0});
    auto& centre = pages.AddComponent<engine::CenterOnChild>();
    centre.SetNextPageThreshold(80);
    scroll.SetContent(&pages.transform());
    shop.scrollView = &scroll;
    for (int page = 0; page < menus::ShopRules::kPages; ++page) {
        GameObject& grid = b.Node("Page" + std::to_string(page), pages, {kPageWidth * float(page), 0});
        auto& g = grid.AddComponent<engine::Grid>(kCellSpacing, 3);
        g.SetPivot({0.5f, 0.5f});
        shop.AllGridParents_.push_back(&g);
    }
    shop.TranParentRandom_ = &shop.AllGridParents_.front()->gameObject();
    shop.cellTemplate = [iconSize, locked](engine::Scene& s, engine::Transform* parent) -> GameObject& {
        return BuildCell(s, parent, iconSize, locked);
    };
    auto& pageCtl = scrollObject.AddComponent<menus::ScrollViewCTL>();
    pageCtl.ScrollView_ = &scroll;
    pageCtl.centerOnChild_ = &centre;
    pageCtl.shopKnife = &shop;
    GameObject& dots = b.Node("PageDots", panel, {0, kDotsY});
    for (int page = 0; page < menus::ShopRules::kPages; ++page) {
        const Vec2 at{kDotSpacing * (float(page) - 2.0f), 0};
        b.Picture("PageDotBase" + std::to_string(page), dots, at, Sprites::kDot, {18, 18}, Color(1, 1, 1, 0.3f), 10);
        engine::Sprite& lit = b.Picture("PageDot" + std::to_string(page), dots, at, Sprites::kDot, {22, 22}, kAccent, 11);
        lit.gameObject().SetActive(page == 0);
        pageCtl.AllDot_.push_back(&lit.gameObject());
    }

    // --- bottom: video, draw, VIP ------------------------------------------------------------------
    GameObject& bottom = b.Node("Bottom", panel, {0, kButtonsY});
    GameObject& video = b.Button("BtnWatchVideo", bottom, {-250, 0}, Sprites::kButtonRound, {116, 116}, kGreen,
                                 [&shop] { shop.WatchVideo(); }, 10);
    b.Picture("Icon", video, {0, 0}, Sprites::kIconVideo, {64, 64}, {1, 1, 1, 1}, 11);
    GameObject& unlock = b.Button("BtnUnLock", bottom, {0, 0}, Sprites::kPill, {292, 112}, kAccent,
                                  [&shop] { shop.ClickUnlockRandom(); }, 10);
    shop.TxtCoin_ = &b.Text("TxtCoin", unlock, {-26, 0}, menus::ShopRules::PriceText(shop.CoinMustPay), 44, true, 12);
    b.Picture("CoinIcon", unlock, {92, 0}, Sprites::kCoin, {56, 56}, {1, 1, 1, 1}, 12);
    GameObject& vip = b.Button("BtnUnLockVip", bottom, {250, 0}, Sprites::kPill, {168, 112}, kGold,
                               [&shop] { shop.UnLockVip(); }, 10);
    b.Picture("Icon", vip, {0, 0}, Sprites::kVipBadge, {112, 56}, {1, 1, 1, 1}, 11);
    shop.BtnUnLock_ = &unlock;
    shop.BtnWatchVideo_ = &video;

    // --- the draw's cover ------------------------------------------------------------------------
    GameObject& box = b.Panel("BoxChan", panel, kCoverDepth, false);
    box.AddComponent<engine::UiCollider>(Vec2(2400, 3200));
    shop.BoxChan_ = &box;

    // --- the preview, then the cells: the panel opens and closes once, at launch --------------------
    engine::Camera* mainCamera = nullptr;
    if (GameObject* cam = scene.Find("Main Camera")) mainCamera = cam->GetComponent<engine::Camera>();
    auto& stage = panel.AddComponent<ShopStage>();
    if (mainCamera) stage.stage = &BuildPreviewStage(scene, assets, *mainCamera, shop);
    if (GameObject* start = scene.Find("PnlUIMainMenu")) stage.covered = start->GetComponent<engine::Panel>();
    panel.SetActive(true);
    panel.SetActive(false);
    return shop;
}

}  // namespace scene
