/*
 * Binds the shop's built layout to its components and makes the world-space preview. Required
 * objects are looked up first, and a missing one ends the build before a component is added. After
 * that ShopKnife is the hub: the page control and the button handlers point to it, and it holds
 * the factory that makes a cell on demand. The stage link then ties the preview and the start
 * panel to the opening and closing of the shop. Opening and closing the panel comes last, because
 * it needs the fields filled in.
 */
#include "scene/ShopPanel.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterOnChild.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiActions.h"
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
#include "scene/Hud.h"

namespace scene {

using engine::GameObject;

namespace {

/// Shows the preview stage while the shop is open and hides the start panel under it, whose
/// title would otherwise stand in the preview.
class ShopStage : public engine::Component {
public:
    GameObject* stage = nullptr;
    engine::Panel* covered = nullptr;
    void OnEnable() override {
        if (stage) stage->SetActive(true);
        // Alpha hides the start panel without deactivating it, so its objects stay active under
        // the shop.
        if (covered) covered->SetAlpha(0);
    }
    // Also runs at the end of the launch pass in BuildShopPanel, which leaves the stage hidden and
    // the start panel back at alpha 1.
    void OnDisable() override {
        if (stage) stage->SetActive(false);
        if (covered) covered->SetAlpha(1);
    }
};

/// One cell from the cell layout: the shop's components on the built objects.
GameObject& BuildCell(engine::Scene& scene, engine::Transform* parent, const ui::ScreenLayout& layout,
                      engine::Vec2 iconSize, const engine::MaterialPtr& locked) {
    // The name lookup is local to this call, while the objects belong to the scene; the reference
    // returned below stays good after `objects` is gone.
    ui::ScreenObjects objects;
    (void)objects.Build(scene, *parent, layout, engine::UiActions{});   // checked at start: no handlers
    // Relies on BuildShopPanel having refused a cell layout without "BtnKnife" before it installed
    // the factory.
    GameObject& go = *objects.Find("BtnKnife");
    // Switched off before components are added, so that none wakes with its fields unset. The cell
    // is returned inactive.
    go.SetActive(false);
    auto& cell = go.AddComponent<menus::BtnKnifeInShop>();
    // Holding `cell` by reference works because the button and the cell component sit on the same
    // object.
    go.AddComponent<engine::Button>([&cell] { cell.Click(); });
    cell.dragScrollView_ = &go.AddComponent<engine::DragScrollView>();
    cell.SpriteSelect_ = objects.Get<engine::Sprite>("SpriteSelect");
    cell.SpriteKnife_ = objects.Get<engine::Sprite>("SpriteKnife");
    cell.TxtVip_ = objects.Get<engine::Label>("TxtVip");
    cell.iconPixelSize = iconSize;
    cell.Material_[1] = locked;
    return go;
}

/// The preview stage: a camera that draws only the preview layer over the play field (its own
/// background hides the field), and one preview model per knife, built when first shown.
GameObject& BuildPreviewStage(engine::Scene& scene, GameAssets& assets, const engine::Camera& mainCamera,
                              float canvasY) {
    const ShopSettings& settings = assets.data.shop;
    GameObject& stage = scene.CreateObject("ShopStage");
    stage.SetActive(false);   // nothing under it wakes before it is filled
    GameObject& cameraObject = scene.CreateObject("ShopCamera", &stage.transform());
    // The eye point and orthographic size are taken from the main camera once, at build time, so
    // that canvas pixels convert at the same scale in both views. The depth one higher draws this
    // camera after the main one.
    const engine::Vec3 eye = mainCamera.transform().position();
    cameraObject.transform().SetPosition(eye);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = mainCamera.orthographicSize;
    camera.depth = mainCamera.depth + 1;
    // Layer 21 becomes bit 21 of the mask, value 2097152. A model left on another layer would not
    // be drawn by this camera.
    camera.cullingMask = 1u << kShopPreviewLayer;
    camera.clear = engine::CameraClear::Gradient;

    GameObject& show = scene.CreateObject("KnifeShowInShop", &stage.transform());
    // The world's -y is up the screen; the canvas is 1280 px tall at 2 × orthographicSize.
    const float canvasToWorld = mainCamera.orthographicSize / 640.0f;
    // With an orthographicSize of 6.4, for example, a pixel is 0.01 world units, so a spot 300 px
    // above the canvas centre puts the models 3 units toward -y from the eye.
    show.transform().SetPosition({eye.x, eye.y - canvasY * canvasToWorld, eye.z + settings.previewDepth});
    // The turn sits on the shared parent, so the knives need no tween of their own. 0 and 360
    // degrees are the same pose, which hides the loop's seam, and ignoring the time scale keeps it
    // turning while game time is stopped.
    auto& turn = show.AddComponent<engine::TweenRotation>();
    turn.from = {0, 0, 0};
    turn.to = {0, 360, 0};
    turn.duration = settings.previewTurnSeconds;
    turn.style = engine::TweenStyle::Loop;
    turn.ignoreTimeScale = true;
    // Knife ids start at 1, and the ID component carries the id on the object itself.
    for (int id = 1; id <= menus::ShopRules::kKnives; ++id) {
        GameObject& child = scene.CreateObject("KnifeShow" + std::to_string(id), &show.transform());
        child.AddComponent<gameplay::ID>(id);
        auto& preview = child.AddComponent<menus::ShopKnifePreview>();
        const float scale = settings.previewScale;
        // Stored now and run later: `id` and `scale` are copied because they end with this loop
        // pass, while `scene` and `assets` are held by reference and must still exist when the
        // model is built.
        preview.build = [&scene, &assets, id, scale](GameObject& parent) {
            GameObject& model = assets.knives->BuildModel(scene, &parent.transform(), id);
            // The model's blade runs along its -z: tipped up the screen, flat side to the eye.
            model.transform().SetLocalEulerAngles({-90, 0, 0});
            model.transform().SetLocalScale({scale, scale, scale});
            // Comes after the model is complete, so that its child objects get the preview layer
            // too.
            model.SetLayerRecursively(kShopPreviewLayer);
        };
        // Starts hidden; otherwise opening the stage would show the knives on top of one another.
        child.SetActive(false);
    }
    return stage;
}

}  // namespace

// The handlers look the shop up when pressed, not when registered, so they can be added before
// BuildShopPanel runs. A press while there is no shop does nothing.
void AddShopActions(engine::UiActions& actions) {
    using menus::ShopKnife;
    actions.Add({{"ClickUnlockRandom", [] { if (ShopKnife::instance_) ShopKnife::instance_->ClickUnlockRandom(); }},
                 {"UnLockVip", [] { if (ShopKnife::instance_) ShopKnife::instance_->UnLockVip(); }},
                 {"WatchVideo", [] { if (ShopKnife::instance_) ShopKnife::instance_->WatchVideo(); }}});
}

engine::Result<menus::ShopKnife*> BuildShopPanel(engine::Scene& scene, const Hud& hud, GameAssets& assets,
                                                 gameplay::GamePlayCTl& game, gameplay::MenuLink& menu) {
    using Fail = engine::Result<menus::ShopKnife*>;
    const ui::ScreenObjects& o = hud.objects;
    // Failed lookups gather here so that one error can name them together. The pointers taken
    // below may be null until the check that follows them.
    std::vector<std::string> missing;
    GameObject* panel = o.RequireObject("PnlShopKnife", missing);
    GameObject* spot = o.RequireObject("PreviewSpot", missing);
    GameObject* scrollObject = o.RequireObject("ScrollView", missing);
    GameObject* pages = o.RequireObject("Pages", missing);
    std::vector<engine::Grid*> grids;
    std::vector<GameObject*> dots;
    for (int page = 0; page < menus::ShopRules::kPages; ++page) {
        grids.push_back(o.Require<engine::Grid>("Page" + std::to_string(page), missing));
        dots.push_back(o.RequireObject("PageDot" + std::to_string(page), missing));
    }
    std::vector<GameObject*> packs;
    for (int pack = 1; pack <= 4; ++pack) packs.push_back(o.RequireObject("BtnPack" + std::to_string(pack), missing));
    auto* counter = o.Require<engine::Label>("TxtNumKnifeHave", missing);
    auto* price = o.Require<engine::Label>("TxtCoin", missing);
    GameObject* unlock = o.RequireObject("BtnUnLock", missing);
    GameObject* video = o.RequireObject("BtnWatchVideo", missing);
    GameObject* box = o.RequireObject("BoxChan", missing);
    // No cell has been built yet, so the cell's root is checked in the layout data itself;
    // BuildCell dereferences it later.
    if (!assets.screens.shopCell.Find("BtnKnife")) missing.emplace_back("BtnKnife (" + std::string(kShopCellFile) + ")");
    if (!missing.empty()) {
        std::string names;
        for (const std::string& n : missing) names += (names.empty() ? "" : ", ") + n;
        return Fail::Fail("shop screen: missing objects: " + names);
    }

    auto& shop = panel->AddComponent<menus::ShopKnife>();
    shop.gamePlayCTl_ = &game;
    shop.mainMenu = &menu;
    shop.tuning = assets.data.shop.tuning;
    shop.TxtNumKnifeHave_ = counter;
    shop.TxtCoin_ = price;
    shop.BtnUnLock_ = unlock;
    shop.BtnWatchVideo_ = video;
    shop.BoxChan_ = box;
    shop.AllGridParents_ = grids;
    shop.TranParentRandom_ = &grids.front()->gameObject();
    price->SetText(menus::ShopRules::PriceText(shop.CoinMustPay));

    auto& scroll = scrollObject->AddComponent<engine::ScrollView>(engine::ScrollView::Movement::Horizontal);
    scroll.SetContent(&pages->transform());
    auto& centre = pages->AddComponent<engine::CenterOnChild>();
    centre.SetNextPageThreshold(assets.data.shop.nextPageDrag);
    shop.scrollView = &scroll;
    auto& pageCtl = scrollObject->AddComponent<menus::ScrollViewCTL>();
    pageCtl.ScrollView_ = &scroll;
    pageCtl.centerOnChild_ = &centre;
    pageCtl.shopKnife = &shop;
    pageCtl.AllDot_ = dots;
    pageCtl.settleSeconds = assets.data.shop.pageSettleSeconds;
    // The first page's dot alone starts active, matching the page at the front.
    for (std::size_t i = 0; i < dots.size(); ++i) dots[i]->SetActive(i == 0);

    const art::KnifeArtSettings& art = assets.knives->settings();
    const engine::Vec2 iconSize{float(art.iconWidth), float(art.iconHeight)};
    auto locked = engine::MakeMaterial(art.lockedFill);
    locked->specular = 0.5f;
    locked->shininess = 60;
    locked->emission = art.lockedRim;
    const ui::ScreenLayout* cellLayout = &assets.screens.shopCell;
    // Runs after this function has returned, so the captures are copies: the icon size, the
    // pointer to the shared locked material, and a pointer to a layout inside `assets`, which
    // therefore has to outlive the factory.
    shop.cellTemplate = [cellLayout, iconSize, locked](engine::Scene& s, engine::Transform* parent) -> GameObject& {
        return BuildCell(s, parent, *cellLayout, iconSize, locked);
    };

    // Packs: the button, and the pictures and count of the knives each one holds.
    const gameplay::Func* func = gameplay::Func::instance;
    for (int pack = 1; pack <= 4; ++pack) {
        GameObject& button = *packs[std::size_t(pack - 1)];
        auto& btnPack = button.AddComponent<menus::BtnPack>();
        btnPack.ID = pack;
        button.AddComponent<engine::Button>([&btnPack] { btnPack.Click(); });
        // Without a Func instance the list is empty: the count shows "+0" and the icons are
        // hidden. With three knives the count shows "+3", Icon0 to Icon2 get pictures and Icon3
        // onward are hidden.
        const std::vector<int> knives = func ? func->AllKnifePackShop(pack) : std::vector<int>{};
        engine::Transform& t = button.transform();
        for (std::size_t i = 0; i < t.childCount(); ++i) {
            GameObject& child = t.GetChild(i).gameObject();
            if (auto* count = child.GetComponentInChildren<engine::Label>(true))
                count->SetText("+" + std::to_string(knives.size()));
            const std::string& name = child.name();
            // Matches the prefix alone, so "Icon2" passes and gives k = 2, while labels and other
            // children are left as they are. Digits must follow "Icon", since std::stoi throws
            // when it finds no number.
            if (name.rfind("Icon", 0) != 0) continue;
            const std::size_t k = std::size_t(std::stoi(name.substr(4)));
            auto* icon = child.GetComponent<engine::Sprite>();
            // `func` is dereferenced without a test of its own: when it is null, `knives` is empty
            // and the index check has already failed.
            if (icon && k < knives.size()) icon->SetSpriteName(func->NodeWeaponShop(knives[k])["NameSprite"].AsString());
            child.SetActive(k < knives.size());
        }
    }

    // The preview, then the cells: the panel opens and closes once, at launch.
    auto& stageLink = panel->AddComponent<ShopStage>();
    // Without a main camera the shop is still built, but has no preview; the stage link keeps a
    // null stage, which ShopStage skips.
    if (GameObject* cam = scene.Find("Main Camera"))
        if (auto* mainCamera = cam->GetComponent<engine::Camera>()) {
            GameObject& stage = BuildPreviewStage(scene, assets, *mainCamera, spot->transform().localPosition().y);
            stageLink.stage = &stage;
            shop.KnifeShowInShop_ = scene.Find("ShopStage/KnifeShowInShop");
        }
    if (hud.pnlMainMenu) stageLink.covered = hud.pnlMainMenu->GetComponent<engine::Panel>();
    // Must stay after the wiring above. Opening wakes the shop's components, which make the cells
    // through `cellTemplate`, and the stage link needs its two pointers by then.
    panel->SetActive(true);
    panel->SetActive(false);
    return Fail::Ok(&shop);
}

}  // namespace scene
