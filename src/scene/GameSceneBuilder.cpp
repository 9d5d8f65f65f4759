// Builds the whole game into an empty scene.
#include "scene/GameSceneBuilder.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StartupTimeline.h"
#include "engine/core/StateHash.h"
#include "engine/core/Transform.h"
#include "engine/core/Random.h"
#include "engine/core/WorkerThreads.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"
#include "engine/ui/Sprite.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/StateRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/StandardSprites.h"
#include "engine/render/TextMetrics.h"   // texts drawn ahead
#include "engine/storage/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/Autoplay.h"
#include "gameplay/CameraFl.h"
#include "gameplay/Circle.h"
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"
#include "gameplay/GameplayTuning.h"
#include "menus/MainMenu.h"
#include "menus/ShopKnife.h"
#include "menus/ShowFPS.h"
#include "menus/Test.h"
#include "menus/SocialController.h"
#include "scene/GameAssets.h"
#include "scene/GameState.h"
#include "scene/Hud.h"
#include "scene/IconBaker.h"
#include "scene/MenuScreens.h"
#include "scene/OnlineServices.h"       // network clock and cross promotion
#include "scene/Prefabs.h"
#include "scene/ServicesBuilder.h"
#include "scene/ShopPanel.h"
#include "scene/art/GameSprites.h"

namespace scene {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

/// Where the play field sits: the pool root's local +y points at the camera, so the wheel column
/// (local y = 1, -4, -9, ...) is a stack in depth with the current wheel nearest.
const Vec3 kPoolRootPosition{0, -2.6f, 30};
const Vec3 kPoolRootEuler{-90, 0, 0};
/// The hand, in pool-root units: level with the knives stuck in the current wheel, near the
/// bottom of the screen.
const Vec3 kHandPosition{0, gameplay::FieldTuning::kColumnTopY + kKnifePlane * gameplay::FieldTuning::kWheelScale, 7.7f};
const Vec3 kCameraPosition{0, 0, -1.9f};
/// World depth behind the pool root where the view ends: between the current wheel (local y 1)
/// and the next one (local y -4), clear of both wheels' knives and apples.
constexpr float kColumnCut = 2.4f;
/// World depth of the title's sparkle: in front of the wheels, so nothing hides it.
constexpr float kSparkleDepth = 10.0f;

/// Asks the renderer to draw ahead the glyphs of `text` as `label` prints them.
void PrefetchLabelText(const engine::Label& label, const std::string& text) {
    engine::PrefetchText((label.bold() ? "[b]" : "") + text, label.fontSize(), label.shadow());
}

/// Asks for every label under `root` as it reads now, with every digit where it shows a number.
void PrefetchLabelsUnder(engine::Transform& root) {
    if (const auto* label = root.gameObject().GetComponent<engine::Label>(); label && !label->text().empty()) {
        const std::string& text = label->text();
        const bool number = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        PrefetchLabelText(*label, number ? text + "0123456789" : text);
    }
    for (std::size_t i = 0; i < root.childCount(); ++i) PrefetchLabelsUnder(root.GetChild(i));
}

/// Asks the renderer to draw ahead the glyphs a run's first frame and its continue offer show:
/// every label of the HUD and of the continue panel as it reads now (with every digit, where it
/// shows a number) and the stage, level and boss labels a run starts with. The screens that end
/// a run or a boss turn wait for PrefetchEndTexts.
void PrefetchRunTexts(const Hud& hud) {
    for (engine::GameObject* panel : {hud.pnlGamePlayUi, hud.pnlContinue})
        if (panel) PrefetchLabelsUnder(panel->transform());
    if (hud.txtStage)
        for (const char* term : {"Stage", "Level", "Boss"})
            PrefetchLabelText(*hud.txtStage, engine::Localization::Get(term) + " :0123456789");
}

/// Once a session, when a run has been under way for `delaySeconds` of real time, asks the
/// renderer to draw ahead the glyphs of the screens that end a run or a boss turn: the end and
/// boss panels (with the words and digits their numbers are shown with) and the boss banners.
/// Their first frames then only copy them. Not at start-up: their large digits would hold a
/// glyph page all the while the menu idles; nor in the run's first frames, busy enough already.
/// Real-time frames only (see Update).
class PrefetchEndTexts : public engine::Component {
public:
    static constexpr float kDelaySeconds = 1.0f;
    engine::GameObject* runPanel = nullptr;
    engine::GameObject* endPanel = nullptr;
    engine::GameObject* bossPanel = nullptr;
    engine::Label* stageEnd = nullptr;   ///< "Stage 12" or "Level 3"
    engine::Label* scoreEnd = nullptr;
    engine::Label* coinsWon = nullptr;   ///< "You got 50"
    engine::Label* coinsTimes = nullptr;   ///< "X3 Coins"
    std::vector<engine::Label*> banners;   ///< shown as they read

    void Update() override {
        if (done_ || !runPanel || !runPanel->activeInHierarchy()) return;
        // Only where frames are paced in real time: glyphs drawn ahead land elsewhere in the
        // glyph pages, and fixed-step runs keep the glyph order they have always had, so that
        // their pictures stay comparable byte for byte.
        const auto* renderer = scene().GetSystem<engine::RenderSystem>();
        if (!renderer || !renderer->skipsUnchangedFrames()) return;
        open_ += time().unscaledDeltaTime();
        if (open_ < kDelaySeconds) return;
        done_ = true;
        using engine::Localization;
        for (engine::GameObject* panel : {endPanel, bossPanel})
            if (panel) PrefetchLabelsUnder(panel->transform());
        if (stageEnd)
            for (const char* term : {"Stage", "Level"}) PrefetchLabelText(*stageEnd, Localization::Get(term) + " 0123456789");
        if (scoreEnd) PrefetchLabelText(*scoreEnd, "0123456789");
        if (coinsWon) PrefetchLabelText(*coinsWon, Localization::Get("You got") + " 0123456789");
        if (coinsTimes) PrefetchLabelText(*coinsTimes, "X0123456789 " + Localization::Get("Coins"));

        for (const engine::Label* banner : banners)
            if (banner && !banner->text().empty()) PrefetchLabelText(*banner, banner->text());
    }

private:
    float open_ = 0;
    bool done_ = false;
};

/// Tints the bottom of the background wine during boss turns.
class Backdrop : public engine::Component {
public:
    engine::Camera* camera = nullptr;
    gameplay::GamePlayCTl* game = nullptr;
    Color normal;   ///< the bottom of the background between boss turns
    Color boss;     ///< and during them
    float blend = 0;
    void Update() override {
        if (!camera || !game) return;
        const bool bossTurn = game->CircleCurrent_ && game->Turn_ == 5;
        const float goal = bossTurn ? 1.0f : 0.0f;
        const float step = time().unscaledDeltaTime() * 2.0f;
        if (blend == goal) return;
        blend = blend < goal ? std::min(goal, blend + step) : std::max(goal, blend - step);
        camera->gradientBottom = {normal.r + (boss.r - normal.r) * blend, normal.g + (boss.g - normal.g) * blend,
                                  normal.b + (boss.b - normal.b) * blend, 1};
    }
};

/// Plays a particle system while a panel is open (the sparkle under the start panel's title).
class PlayWhilePanelOpen : public engine::Component {
public:
    engine::GameObject* panel = nullptr;
    engine::ParticleSystem* particles = nullptr;
    void Update() override {
        if (!panel || !particles) return;
        const bool open = panel->activeInHierarchy();
        if (open && !particles->playing()) particles->Play();
        else if (!open && particles->playing()) particles->Stop();
    }
};

/// Keeps the full frame rate while a run is on screen (its panel open): the wheel turns and
/// knives fly there, however long the player waits between taps. The menus' idle motion may
/// run slower (the app's frame pacer).
class FullRateWhilePanelOpen : public engine::Component {
public:
    engine::GameObject* panel = nullptr;
    void Update() override {
        if (!panel || !panel->activeInHierarchy()) return;
        if (auto* renderer = scene().GetSystem<engine::RenderSystem>()) renderer->RequestFullFrameRate();
    }
};

/// Now and then, while the menu is bare, sends a small cloud of sparks rising past the wheel; each
/// cloud drifts up and removes itself (menus::Test).
class MenuFloaters : public engine::Component {
public:
    engine::GameObject* panel = nullptr;
    engine::ParticleSettings settings;
    float startY = 5.5f;       ///< world y where a cloud starts (below the wheel: +y is down)
    float depth = 10;          ///< world z of the clouds
    float everySeconds = 1.6f;
    void Update() override {
        if (!panel || !panel->activeInHierarchy()) return;
        wait_ -= time().deltaTime();
        if (wait_ > 0) return;
        wait_ = everySeconds;
        GameObject& cloud = scene().CreateObject("Floater");
        const float x = random_.Range(-3.2f, 3.2f);
        cloud.transform().SetPosition({x, startY, depth});
        // Turned half a turn about z, so that its up axis points up the screen.
        cloud.transform().SetEulerAngles({0, 0, 180});
        cloud.AddComponent<engine::ParticleSystem>(settings).Play();
        cloud.AddComponent<menus::Test>();
    }

private:
    float wait_ = 0.5f;
    engine::Random random_{7};   ///< its own: decoration never moves the run's random sequence
};

/// F3 switches the frame-time overlay on and off.
class FpsToggle : public engine::Component {
public:
    menus::ShowFPS* overlay = nullptr;
    void Update() override {
        if (overlay && engine::Input::Current().KeyDown(engine::Key::F3)) overlay->SetEnabled(!overlay->enabled());
    }
};

gameplay::GamePlayCTl::CircleDataRotation ToRotation(const PatternData& p) {
    gameplay::GamePlayCTl::CircleDataRotation r;
    std::vector<engine::Keyframe> keys;
    for (const CurveKey& k : p.curve) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    r.animationCurve_ = engine::AnimationCurve(std::move(keys));
    r.AngleTo = p.angleTo;
    r.Duration = p.duration;
    r.Style = engine::TweenStyle(p.style);
    return r;
}

/// Builds the sprite atlas with what the first screens show (the standard sprites, the screens'
/// own, and the icons of the knife in use and of the boss intro's knife), with room kept for the
/// other knife icons, which a baker paints on `threads` worker threads and adds a moment later;
/// the finished atlas goes to the art cache, and a later launch with the same art reads it back
/// whole instead. The cache holds it as two entries: "atlas", the sprite table, and
/// "atlas-image", the image, which is written in place while it is made (so the rows of the
/// icons' room, which the menus never draw, stay in the file rather than in memory) and
/// mapped in place when read back. Once complete the atlas is sealed, so that after its upload only the GPU holds
/// its pixels. A scene built again in this process reuses an unsealed atlas and bakes only the
/// icons it lacks (a baker stopped at quit leaves some out); a sealed one is read or built anew.
/// Without `draws` the atlas is layout-only (nothing painted, nothing cached). `whenBaked` runs
/// once the icons are in.
void BuildAtlas(engine::Scene& scene, GameAssets& assets, const gameplay::Func& func, bool draws, int threads,
                std::function<void()> whenBaked) {
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::Main();
    // A sealed atlas takes no more sprites (and may have given its pixels to the GPU): start over.
    if (atlas.sealed()) atlas = engine::SpriteAtlas();
    // A game that draws nothing needs the sprites' sizes, not their pixels; one that draws
    // cannot use an atlas built without them (SetLayoutOnly starts over).
    if (draws || !atlas.Find(engine::Sprites::kWhite)) atlas.SetLayoutOnly(!draws);
    const bool built = atlas.Find(engine::Sprites::kWhite) != nullptr;
    std::vector<art::KnifeIconName> now, later;
    const int current = func.CurrentWeapon();
    for (int id = 1; id <= 60; ++id) {
        std::string name = func.NodeWeaponShop(id)["NameSprite"].AsString();
        art::KnifeIconName icon{id, name.empty() ? "Knife" + std::to_string(id) : name};
        if (built && atlas.Find(icon.sprite) && atlas.Find(icon.sprite + "Lock")) continue;
        (!built && (id == 1 || id == current) ? now : later).push_back(std::move(icon));
    }
    std::uint64_t key = 0;
    std::shared_ptr<engine::StagedEntry> staged;
    if (!built) {
        engine::RegisterStandardSprites(atlas);
        art::RegisterGameSprites(atlas);
        AddHudSprites(atlas);
        AddMenuSprites(atlas);
        assets.knives->RegisterIcons(atlas, now);
        const art::KnifeArtSettings& icons = assets.knives->settings();
        atlas.Reserve(int(later.size()) * 2, icons.iconWidth, icons.iconHeight);
        // The finished atlas depends on the art, its layout and which icons come later.
        engine::StateHash layout;
        layout.Add(assets.artKey).Add(atlas.PendingLayoutHash());
        for (const auto& icon : later) layout.Add(icon.sprite);
        key = draws ? layout.value() : 0;
        // The image mapped, not read: it goes from the file's pages to the GPU with no copy,
        // and only the pages something reads come into memory.
        auto table = key ? assets.artCache->Read("atlas", key) : std::nullopt;
        auto image = table ? assets.artCache->Map("atlas-image", key) : std::nullopt;
        if (image && atlas.LoadSealed(*table, image->owner, image->payload,
                                      [mapped = *image](std::size_t at, std::size_t size) { mapped.Drop(at, size); })) {
            later.clear();
            key = 0;   // nothing new to store
        } else if (key) {
            atlas.Build([&](std::size_t bytes) -> std::optional<engine::SpriteAtlas::ImageFile> {
                staged = assets.artCache->Stage("atlas-image", key, bytes);
                if (!staged) return std::nullopt;
                engine::StagedEntry* entry = staged.get();
                return engine::SpriteAtlas::ImageFile{
                    staged, staged->payload(),
                    [entry](std::size_t at, const std::uint8_t* data, std::size_t size) { return entry->Write(at, data, size); },
                    [entry](std::size_t at, std::size_t size) { entry->Drop(at, size); }};
            });
        } else {
            atlas.Build();
        }
    }
    if (key) {
        engine::ArtCache* cache = assets.artCache.get();
        whenBaked = [cache, key, &atlas, staged, then = std::move(whenBaked)]() mutable {
            // Sealed first: the writer then shares the finished image instead of this frame
            // copying all of it, and writes it straight from there; an image made in its
            // cache file is only completed there.
            atlas.Seal();
            engine::PayloadPieces pieces = atlas.SavePieces();
            if (pieces[1]) cache->StoreInBackground("atlas-image", key, engine::PayloadPieces{pieces[1]});
            else cache->CommitInBackground(std::move(staged));
            cache->StoreInBackground("atlas", key, engine::PayloadPieces{pieces[0]});
            if (then) then();
        };
    }
    scene.CreateObject("IconBaker").AddComponent<IconBaker>().Begin(*assets.knifeCatalog, assets.knives->settings(),
                                                                 std::move(later), threads, std::move(whenBaked));
}

}  // namespace

bool BuildGame(engine::Scene& scene, const engine::AppOptions& options) {
    const std::filesystem::path assets = options.assetsDir.empty() ? std::filesystem::path("assets") : std::filesystem::path(options.assetsDir);
    // First, so that the sound output opens on its own thread while everything else is built.
    if (!scene.GetSystem<engine::AudioSystem>())   // a host may bring its own output
        scene.AddSystem(engine::AudioSystem::Create(options.video != engine::VideoMode::Headless));
    GameObject& game = scene.CreateObject("Game");
    auto& assetsHolder = game.AddComponent<GameAssets>();
    if (auto loaded = assetsHolder.Load(assets); !loaded) {
        engine::Log::Error("The game cannot start: " + loaded.error());
        return false;
    }
    const SceneData& data = assetsHolder.data;
    engine::StartupTimeline::Mark("assets");

    // The data tables, checked before anything can start a run.
    auto& func = scene.CreateObject("Func").AddComponent<gameplay::Func>(assets / "data");
    std::vector<int> lookIds;
    for (const auto& [id, look] : assetsHolder.wheels->looks()) lookIds.push_back(id);
    const auto problems = func.CheckLimits(LimitsContext(data, lookIds));
    // The problems of loading were logged as they were found; the limits are logged here.
    for (std::size_t i = func.loadProblems().size(); i < problems.size(); ++i)
        engine::Log::Error("Game data: " + problems[i].Text());
    if (!problems.empty()) {
        engine::Log::Error("The game cannot start: " + std::to_string(problems.size()) +
                           " problems in the game data (listed above)");
        return false;
    }

    // Labels that show a term ask the localization table for it.
    engine::Label::SetTermResolver([](std::string_view term) { return engine::Localization::Get(term); });

    // Systems.
    auto& physics = scene.AddSystem(std::make_unique<engine::PhysicsWorld>());
    physics.SetGravity({0, data.physics.gravity, 0});
    for (int layer = 0; layer < 32; ++layer) physics.IgnoreLayerCollision(kBrokenLayer, layer);
    scene.AddSystem(std::make_unique<engine::UiSystem>(scene));
    // Background painting: the knife icons, then or alongside them the boss looks' faces, so
    // that a boss wheel met in a run only uploads its face. Together they keep at most the
    // machine's spare cores busy; with a single spare core the faces wait for the icons. Two
    // icon painters stay ahead of the atlas, which takes IconBaker::kIconsPerFrame icons a
    // frame; more would finish no sooner and each holds its own masks (over a MiB) while it
    // paints.
    const int workers = engine::WorkerThreads(3);
    const int faceWorkers = workers >= 3 ? workers / 3 : workers == 2 ? 1 : 0;
    std::vector<int> bossLooks;
    for (int id : lookIds)
        if (id != 0) bossLooks.push_back(id);
    art::WheelArtLibrary& wheels = *assetsHolder.wheels;
    const bool draws = options.video != engine::VideoMode::Headless;
    wheels.SetPaintFaces(draws);
    wheels.SetDeferFaces(draws);
    BuildAtlas(scene, assetsHolder, func, draws, std::max(1, workers - faceWorkers),
               faceWorkers ? std::function<void()>() : [&wheels, bossLooks] { wheels.PrepareFaces(bossLooks, 1); });
    engine::StartupTimeline::Mark("atlas");

    // Camera and lights.
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.transform().SetPosition(kCameraPosition);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = gameplay::FieldTuning::kCameraHalfHeight;
    camera.clear = engine::CameraClear::Gradient;
    camera.gradientTop = data.background.top;
    camera.gradientBottom = data.background.bottom;
    // The column stands in depth behind the current wheel; everything behind the gap between the
    // current wheel and the next is cut off, so that only the wheel in play shows its knives.
    camera.farClip = kPoolRootPosition.z + kColumnCut - kCameraPosition.z;
    auto& follow = cameraObject.AddComponent<gameplay::CameraFl>();
    auto addLight = [&scene](const char* name, const LightData& l) -> engine::Light& {
        GameObject& go = scene.CreateObject(name);
        go.transform().SetEulerAngles(l.euler);
        auto& light = go.AddComponent<engine::Light>(engine::LightType::Directional);
        light.color = l.color;
        light.intensity = l.intensity;
        return light;
    };
    addLight("Sun", data.lights.sun);
    addLight("Fill", data.lights.fill);
    auto& hit = addLight("HitLight", data.lights.hit);
    GameObject& hitLight = hit.gameObject();
    hitLight.SetActive(false);

    // The play field and the pool.
    GameObject& field = scene.CreateObject("PlayField");
    auto& fieldScale = field.AddComponent<engine::TweenScale>();
    fieldScale.duration = data.tweens.fieldScaleDuration;
    fieldScale.SetEnabled(false);
    GameObject& poolRoot = scene.CreateObject("PoolRoot", &field.transform());
    poolRoot.transform().SetLocalPosition(kPoolRootPosition);
    poolRoot.transform().SetLocalEulerAngles(kPoolRootEuler);
    RegisterPrefabs(assetsHolder);
    assetsHolder.pool = std::make_unique<engine::Pool>(scene, assetsHolder.prefabs, poolRoot.transform());

    // Services and menu first, so that the run controller finds them.
    BuildServices(scene, options.fixedStep);
    // The social component sits under the service controller, which finds it there.
    engine::GameObject* serviceRoot = scene.Find("ServiceController");
    scene.CreateObject("SocialController", serviceRoot ? &serviceRoot->transform() : nullptr)
        .AddComponent<menus::SocialController>();
    GameObject& menuObject = scene.CreateObject("MainMenu");
    auto& menu = menuObject.AddComponent<menus::MainMenu>();
    menu.audioSource_ = &menuObject.AddComponent<engine::AudioSource>();
    menu.SoundButton_ = assetsHolder.Sound("click");
    menu.giftSound = assetsHolder.Sound("gift");
    // The gift's own random source, from the scene's seed, so drawing a gift never changes the
    // wheels a seed gives.
    menu.random.Seed(scene.random().StateHash());
    menu.today = engine::PlatformServices::Today().day;

    GameObject& gameObject = scene.CreateObject("GamePlay");
    auto& g = gameObject.AddComponent<gameplay::GamePlayCTl>();
    g.pool = assetsHolder.pool.get();
    g.appleTemplate = "Apple";
    g.defaultKnife = {KnifePrefab(0), 0};
    g.handPosition = kHandPosition;
    g.chosenKnife = g.defaultKnife;
    for (int id = 1; id <= 60; ++id) g.knifeTemplates.push_back({KnifePrefab(id), id});
    for (int id : lookIds) g.wheelTemplates.push_back({WheelPrefab(id), id});   // 0, the ordinary wheel, first
    for (const PatternData& p : data.normalPatterns) g.TurnNormal_.push_back(ToRotation(p));
    for (const PatternData& p : data.bossPatterns) g.TurnBoss_.push_back(ToRotation(p));
    g.AngleApple_ = data.appleAngles;
    g.cameraFl_ = &follow;
    g.tweenScaleAllMap_ = &fieldScale;
    g.AnimSlow_ = false;
    g.LightEffect_ = &hitLight;
    g.lightEffect = &hit;
    g.mainCamera = &camera;
    g.mainMenu = &menu;
    g.throwForce = data.throwForce;
    g.audioSource_ = &gameObject.AddComponent<engine::AudioSource>();
    g.SoundTik_ = assetsHolder.Sound("tik");
    g.SoundTok_ = assetsHolder.Sound("tok");
    g.SoundBossFi_ = assetsHolder.Sound("bossFight");
    g.SoundBossDf_ = assetsHolder.Sound("bossDefeated");
    menu.GamePlayCTl_ = &g;

    const ui::Theme& theme = assetsHolder.screens.theme;
    if (auto colours = theme.Require({"white", "bossRed", "accent"}); !colours) {
        engine::Log::Error("The game cannot start: " + colours.error());
        return false;
    }
    g.labelColor = theme.Color("white");
    g.bossColor = theme.Color("bossRed");
    if (auto* ui = scene.GetSystem<engine::UiSystem>()) {
        // The keyboard focus is drawn in the accent colour, sized by the theme.
        ui->focusRing.color = theme.Color("accent");
        ui->focusRing.thickness = theme.Size("focusRingThickness", ui->focusRing.thickness);
        ui->focusRing.gap = theme.Size("focusRingGap", ui->focusRing.gap);
    }
    engine::UiActions actions;
    g.BindActions(actions);
    actions.Add({{"ReplayGame", [&menu] { menu.ReplayGame(); }},
                 {"BackHome", [&menu] { menu.BackHome(); }},
                 {"ShowShopKnife", [&menu] { menu.ShowShopKnife(); }}});
    RegisterMenuActions(actions, menu);
    AddShopActions(actions);
    auto builtHud = BuildHud(scene, assetsHolder.screens, actions, data.knifeBarCells);
    if (!builtHud) {
        engine::Log::Error("The game cannot start: " + builtHud.error());
        return false;
    }
    Hud& hud = builtHud.value();
    if (auto online = BuildOnlineServices(scene, assets, assetsHolder.screens.theme, *hud.pnlMainMenu); !online) {
        engine::Log::Error("The game cannot start: " + online.error());
        return false;
    }
    if (auto bound = BindMenuScreens(scene, hud.objects, data, menu); !bound) {
        engine::Log::Error("The game cannot start: " + bound.error());
        return false;
    }
    g.TxtScore_ = hud.txtScore;
    g.TxtStage_ = hud.txtStage;
    g.AllDots_ = hud.dots;
    g.GridParent_ = hud.gridParent;
    g.GridParentDF_ = hud.gridParentDF;
    g.tweenPositionsTxt = hud.introTexts;
    // The slow shot answers the end of the boss-fight intro; it runs only when armed.
    if (!hud.introTexts.empty()) hud.introTexts[0]->AddOnFinished([&g] { g.ShotSlowWhenEndTween(); });
    g.LeftRighttweenPositions = hud.introPositions;
    g.LeftRighttweenRotation = hud.introRotations;
    g.LeftRighttweenScale = hud.introScales;
    g.tweenPositionKnifeDefeated_ = hud.bannerMove;
    g.tweenLettersKnifeDefeated_ = hud.bannerLetters;
    g.BtnNoThank_ = hud.btnNoThank;
    g.TxtScoreNow_ = hud.txtScoreNow;
    g.PnlContinue_ = hud.pnlContinue;
    g.PnlEndGame_ = hud.pnlEndGame;
    g.CircleCountDown_ = hud.countDown;
    g.PnlBossDF_ = hud.pnlBossDF;
    g.TxtCoinUGet_ = hud.txtCoinUGet;
    g.TxtXCoin_ = hud.txtXCoin;
    g.BtnXCoin = hud.btnXCoin;
    menu.PnlUIGamePlay_ = hud.pnlGamePlayUi;
    menu.PnlEndGame_ = hud.pnlEndGame;
    menu.TxtStageEndGame_ = hud.txtStageEndGame;
    menu.TxtScoreEndGame_ = hud.txtScoreEndGame;
    menu.Coin_ = hud.txtCoins;
    if (options.video != engine::VideoMode::Headless) {
        PrefetchRunTexts(hud);
        auto& endTexts = scene.CreateObject("PrefetchEndTexts").AddComponent<PrefetchEndTexts>();
        endTexts.runPanel = hud.pnlGamePlayUi;
        endTexts.endPanel = hud.pnlEndGame;
        endTexts.bossPanel = hud.pnlBossDF;
        endTexts.stageEnd = hud.txtStageEndGame;
        endTexts.scoreEnd = hud.txtScoreEndGame;
        endTexts.coinsWon = hud.txtCoinUGet;
        endTexts.coinsTimes = hud.txtXCoin;
        if (hud.bannerLetters) endTexts.banners.push_back(hud.bannerLetters->gameObject().GetComponent<engine::Label>());
        for (engine::TweenPosition* intro : hud.introTexts)
            if (intro) endTexts.banners.push_back(intro->gameObject().GetComponent<engine::Label>());
    }
    // The shop builds its cells now, so the knife bars show the chosen knife from the first run.
    auto builtShop = BuildShopPanel(scene, hud, assetsHolder, g, menu);
    if (!builtShop) {
        engine::Log::Error("The game cannot start: " + builtShop.error());
        return false;
    }
    menus::ShopKnife& shop = *builtShop.value();
    menu.PnlShopKnife_ = &shop.gameObject();
    engine::AddStateMember(scene, "shop", [&shop] { return shop.StateJson(); });

    // The start screen's centrepiece: a wheel with a few knives, turning slowly where the run's
    // wheel will stand.
    if (auto* wheel = assetsHolder.pool->Spawn(WheelPrefab(0), &poolRoot.transform(), {0, 1, 0})
                          .GetComponent<gameplay::Circle>()) {
        wheel->transform().SetLocalScale(Vec3(gameplay::FieldTuning::kWheelScale));
        wheel->SpawnCircle(1, engine::AnimationCurve::Linear(), data.tweens.menuWheelSeconds, 9, 360,
                           {30, 150, 270}, KnifePrefab(0), {90}, "Apple", engine::TweenStyle::Loop);
        wheel->RoateCircle();
        menu.menuWheel = wheel;
    }

    // The title's sparkle: world particles behind the start panel's title (the UI draws after the
    // world), placed where the title stands on a 9:16 screen.
    GameObject& sparkle = scene.CreateObject("EffectUnderTitle");
    const float canvasToWorld = camera.orthographicSize / (engine::Canvas::kReferenceSize.y * 0.5f);
    sparkle.transform().SetPosition({0, -data.text.titleY * canvasToWorld, kSparkleDepth});
    menu.EffectUnderTitle_ = &sparkle;
    auto& sparkleWhile = sparkle.AddComponent<PlayWhilePanelOpen>();
    sparkleWhile.panel = menu.PnlUIMainMenu_;
    sparkleWhile.particles = &sparkle.AddComponent<engine::ParticleSystem>(assetsHolder.effects->Get("titleSparkle"));

    // The gift's coin burst, behind the gift panel's card (world particles show around it).
    GameObject& giftCoins = scene.CreateObject("EffectGetCoin");
    giftCoins.transform().SetPosition({0, -60 * canvasToWorld, kSparkleDepth});
    menu.EffectGetCoin_ = &giftCoins.AddComponent<engine::ParticleSystem>(assetsHolder.effects->Get("giftCoins"));

    // Sparks rising past the menu's wheel now and then.
    auto& floaters = scene.CreateObject("MenuFloaters").AddComponent<MenuFloaters>();
    floaters.panel = menu.PnlUIMainMenu_;
    floaters.settings = assetsHolder.effects->Get("coinSparkle");
    floaters.settings.burstCount = 0;
    floaters.settings.rate = 18;
    floaters.startY = 5.5f;
    floaters.depth = kSparkleDepth;

    // The run's backdrop: a darker band behind the heads-up display's top and bottom rows.
    GameObject& bg = scene.CreateObject("BGGamePlay", &hud.canvas->transform());
    auto& shade = bg.AddComponent<engine::Sprite>(engine::Sprites::kWhite);
    shade.SetSize({2400, 3200});
    shade.SetColor({0.02f, 0.01f, 0.06f, 0.18f});
    shade.SetDepth(-100);
    bg.SetActive(false);
    menu.BGGamePlay = &bg;

    // The frame-time overlay: off on the desktop until F3 or --fps.
    auto& fps = scene.CreateObject("ShowFPS").AddComponent<menus::ShowFPS>();
    fps.SetEnabled(options.fps);
    scene.CreateObject("FpsToggle").AddComponent<FpsToggle>().overlay = &fps;

    cameraObject.AddComponent<FullRateWhilePanelOpen>().panel = hud.pnlGamePlayUi;

    auto& backdrop = cameraObject.AddComponent<Backdrop>();
    backdrop.camera = &camera;
    backdrop.game = &g;
    backdrop.normal = data.background.bottom;
    backdrop.boss = data.background.bossBottom;

    if (options.autoplay) {
        auto& bot = scene.CreateObject("Autoplay").AddComponent<gameplay::Autoplay>();
        bot.game = &g;
        bot.startPanel = menu.PnlUIMainMenu_;
        // The attract mode plays from the menu as it stands; a daily bonus panel that opened at
        // start is put away first.
        bot.playNormal = [&menu] {
            menu.UnActiveDailyBonus_();
            menu.PlayGame();
        };
        bot.playChallenges = [&menu] {
            menu.UnActiveDailyBonus_();
            menu.PlayGameChallenges();
        };
        bot.replay = [&menu] { menu.ReplayGame(); };
        // The desktop SDK sandbox's screens (their buttons' names are the sandbox's automation
        // names): an ad is watched to the end, a payment sheet cancelled. The button is clicked,
        // not pressed, so that the press does not also reach the run as a throw.
        bot.answerCover = [&scene] {
            auto* ui = scene.GetSystem<engine::UiSystem>();
            if (!ui) return false;
            for (const char* name : {"BtnSandboxWatch", "BtnSandboxCancel"}) {
                const engine::UiSystem::ButtonInfo found = ui->FindButton(name);
                if (found.button && found.clickable) {
                    found.button->Click();
                    return true;
                }
            }
            return false;
        };
        bot.errorRate = data.autoplay.errorRate;
        bot.takeContinue = data.autoplay.takeContinue;
        bot.takeMultiplier = data.autoplay.takeMultiplier;
        bot.thinkSeconds = data.autoplay.thinkSeconds;
        bot.clearDegrees = data.autoplay.clearDegrees;
        bot.challengesShare = data.autoplay.challengesShare;
        bot.giveUpSeconds = data.autoplay.giveUpSeconds;
        bot.lookSeconds = data.autoplay.lookSeconds;
        bot.wheelRadius = kWheelRadius * gameplay::FieldTuning::kWheelScale;
    }
    engine::AddStateMember(scene, "menu", [&menu] {
        return fmt::format(R"({{"giftReady":{},"interstitialsAsked":{},"exitDialogs":{}}})", menu.giftReady(),
                           menu.interstitialsAsked(), menu.exitDialogsOpened());
    });
    engine::AddStateMember(scene, "game", [&g] { return GameStateJson(g); });

    if (faceWorkers) wheels.PrepareFaces(bossLooks, faceWorkers);
    return true;
}

}  // namespace scene
