#pragma once
// A demo scene that exercises everything the renderer draws: a lit, textured wheel made of its
// wedge pieces, knives stuck in it and one in hand, an apple and a cut apple, broken pieces,
// sparks, a light culled to one layer, and a hand-made UI (buttons, dots, coin, ring fill,
// knife bar, a clipped row of cells, Latin and Chinese text). Shared by the render tests and the
// render benchmark.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/StandardSprites.h"
#include "engine/render/UiDrawList.h"
#include "scene/art/GameSprites.h"   // the game's coin, badge and knife icons
#include "scene/art/WheelMesh.h"     // the game's wheel, so the demo draws real content

namespace demo {

using namespace engine;

constexpr int kWheelLayer = 8;   ///< the hit light lights only this layer

/// Where the demo puts things, for pixel checks.
struct Layout {
    Vec3 wheelCentre{0, -1.5f, 0};
    float wheelRadius = 2.3f;
};

/// A knife: blade (steel), guard (gold), handle (wood), flat faces toward the camera, point
/// along local -y (screen up), origin at the guard.
inline GameObject& BuildKnife(Scene& scene, Transform* parent, const std::string& name) {
    static MeshPtr blade, guard, handle, pommel;
    static MaterialPtr steel, gold, wood;
    if (!blade) {
        // Blade outline: a gently curved spine and a pointed tip.
        std::vector<Vec2> b;
        const int n = 14;
        for (int i = 0; i <= n; ++i) {   // edge side, from guard to tip
            const float t = float(i) / n;
            b.push_back({0.15f - 0.15f * std::pow(t, 2.2f), -t * 1.5f});
        }
        for (int i = n - 1; i >= 1; --i) {   // spine side, back to the guard
            const float t = float(i) / n;
            b.push_back({-0.13f + 0.06f * std::pow(t, 3.0f), -t * 1.5f});
        }
        b.push_back({-0.13f, 0});
        blade = MeshBuilder::Extrude(b, 0.07f, 0.05f);
        guard = MeshBuilder::Extrude({{-0.28f, 0.0f}, {0.28f, 0.0f}, {0.30f, 0.05f}, {0.28f, 0.11f}, {-0.28f, 0.11f}, {-0.30f, 0.05f}},
                                     0.14f, 0.025f);
        handle = MeshBuilder::Extrude({{-0.10f, 0.11f}, {0.10f, 0.11f}, {0.12f, 0.4f}, {0.10f, 0.75f}, {-0.10f, 0.75f}, {-0.12f, 0.4f}},
                                      0.16f, 0.04f);
        pommel = MeshBuilder::Extrude({{-0.13f, 0.75f}, {0.13f, 0.75f}, {0.10f, 0.85f}, {-0.10f, 0.85f}}, 0.17f, 0.025f);
        steel = std::make_shared<Material>();
        steel->color = Color::Hex(0xdfe7ea);
        MetalStyle ms;
        ms.base = Color::Hex(0xdfe7ea);
        ms.horizontal = false;
        steel->texture = ProceduralTextures::Metal(ms);
        steel->specular = 1.2f;
        steel->shininess = 90;
        steel->metallic = 0.85f;
        gold = std::make_shared<Material>();
        gold->color = Color::Hex(0xffc83d);
        gold->specular = 0.9f;
        gold->shininess = 60;
        gold->metallic = 0.7f;
        wood = std::make_shared<Material>();
        wood->color = Color::Hex(0x8a4b2a);
        wood->texture = ProceduralTextures::WoodPlank(WoodPalette{}, 64, 256, 7);
        wood->specular = 0.15f;
        wood->shininess = 16;
    }
    GameObject& root = scene.CreateObject(name, parent);
    GameObject& b = scene.CreateObject("Blade", &root.transform());
    b.AddComponent<MeshRenderer>(blade, steel);
    GameObject& g = scene.CreateObject("Guard", &root.transform());
    g.AddComponent<MeshRenderer>(guard, gold);
    GameObject& h = scene.CreateObject("Handle", &root.transform());
    h.AddComponent<MeshRenderer>(handle, wood);
    GameObject& p = scene.CreateObject("Pommel", &root.transform());
    p.AddComponent<MeshRenderer>(pommel, gold);
    return root;
}

/// The hand-made UI of the demo (what the UI toolkit would hand the renderer).
class DemoUi : public IUiProvider {
public:
    void BuildUi(UiDrawList& out) override {
        const Color white(1, 1, 1, 1);
        const auto quad = [&](const char* sprite, Vec2 c, Vec2 size, Color col, int depth = 0) -> UiQuad& {
            UiQuad q;
            q.sprite = sprite;
            q.rect = {c, size};
            q.color = col;
            q.depth = depth;
            out.quads.push_back(q);
            return out.quads.back();
        };
        const auto text = [&](std::string s, Vec2 c, Vec2 size, float fs, Color col, TextAlign al = TextAlign::Center,
                              int depth = 1) -> UiText& {
            UiText t;
            t.text = std::move(s);
            t.rect = {c, size};
            t.fontSize = fs;
            t.color = col;
            t.align = al;
            t.shadow = true;
            t.shadowColor = Color(0, 0, 0, 0.4f);
            t.shadowOffset = {0, -3};
            t.depth = depth;
            out.texts.push_back(t);
            return out.texts.back();
        };
        // Top bar: score, stage and its dots, coins.
        text("[b]128[/b]", {-250, 560}, {200, 100}, 88, white, TextAlign::Left);
        text("[b]STAGE 3[/b]", {0, 580}, {300, 60}, 44, white);
        for (int i = 0; i < 5; ++i) {
            const bool boss = i == 4;
            const float size = boss ? 34.0f : 24.0f;
            const Color col = boss ? Color::Hex(0xe53935) : (i < 2 ? Color::Hex(0xffc83d) : Color(1, 1, 1, 0.5f));
            quad(i < 3 || boss ? Sprites::kDot : Sprites::kDotOutline, {-84.0f + i * 42, 530}, {size, size}, col);
        }
        quad(scene::art::GameSprites::kCoin, {300, 580}, {52, 52}, white);
        text("[b]2450[/b]", {200, 580}, {140, 50}, 40, white, TextAlign::Right);
        // Settings-like toggles, a VIP badge and an outlined label.
        quad(Sprites::kToggleOn, {-290, 480}, {90, 48}, white);
        quad(Sprites::kToggleOff, {-290, 420}, {90, 48}, white);
        quad(scene::art::GameSprites::kVipBadge, {290, 490}, {96, 48}, white);
        UiText& fresh = text("[b]NEW[/b]", {290, 430}, {120, 50}, 36, Color::Hex(0xffc83d));
        fresh.shadow = false;
        fresh.outline = true;
        fresh.outlineColor = Color::Hex(0x6b1d00);
        // The boss label: a known colour on screen.
        text("[b]BOSS[/b]", {0, 470}, {300, 70}, 64, Color::Hex(0xe53935));
        // Knife bar, bottom left: thrown ones as outlines.
        for (int i = 0; i < 6; ++i)
            quad(i < 2 ? scene::art::GameSprites::kKnifeIconOutline : scene::art::GameSprites::kKnifeIcon, {-330, -585.0f + i * 62}, {24, 80},
                 Color(1, 1, 1, i < 2 ? 0.55f : 1.0f));
        // A row of shop-like cells, clipped to a window (what a scroll view draws).
        const UiRect clip{{0, -592}, {560, 100}};
        for (int i = 0; i < 7; ++i) {
            const float x = -300.0f + i * 105;
            UiQuad& cell = quad(Sprites::kPanel, {x, -592}, {92, 92}, Color(1, 1, 1, 0.14f), 2);
            cell.sliced = true;
            cell.clip = true;
            cell.clipRect = clip;
            UiQuad& k = quad(scene::art::GameSprites::kKnifeIcon, {x, -592}, {20, 66},
                             i == 3 ? Color::Hex(0xffc83d) : Color(0.1f, 0.1f, 0.15f, 0.9f), 3);
            k.rotationDegrees = -35;
            k.clip = true;
            k.clipRect = clip;
            if (i == 5) {
                UiQuad& lock = quad(Sprites::kIconLock, {x + 26, -592 - 26}, {30, 30}, white, 4);
                lock.clip = true;
                lock.clipRect = clip;
            }
        }
        // The play button with its icon, the challenges pill, a countdown ring, settings.
        quad(Sprites::kButtonRound, {-200, -450}, {130, 130}, Color::Hex(0xff8a00), 2);
        quad(Sprites::kIconPlay, {-197, -447}, {70, 70}, white, 3);
        UiQuad& pill = quad(Sprites::kPill, {0, -520}, {250, 64}, Color::Hex(0x43a047), 2);
        pill.sliced = true;
        text("[b]Challenges[/b]", {0, -516}, {250, 50}, 34, white, TextAlign::Center, 3);
        quad(Sprites::kRingTrack, {200, -450}, {110, 110}, white, 2);
        UiQuad& ring = quad(Sprites::kRing, {200, -450}, {110, 110}, Color::Hex(0xffc83d), 3);
        ring.fill = UiFill::Radial360;
        ring.fillAmount = 0.65f;
        quad(Sprites::kIconVideo, {200, -450}, {56, 56}, white, 4);
        quad(Sprites::kButtonRound, {300, -330}, {80, 80}, Color::Hex(0x5c4bd1), 2);
        quad(Sprites::kIconSettings, {300, -327}, {46, 46}, white, 3);
        // A toast with Chinese text, and a Chinese label.
        UiQuad& toast = quad(Sprites::kPill, {0, -150}, {420, 72}, Color(0.08f, 0.07f, 0.12f, 0.85f), 5);
        toast.sliced = true;
        text("再按一次退出", {0, -148}, {400, 60}, 32, white, TextAlign::Center, 6);
        text("广告暂未准备好", {0, 390}, {500, 50}, 32, Color::Hex(0xffc83d), TextAlign::Center, 6);
    }
};

/// Builds the demo into `scene`; returns where things are. `ui` must outlive the frames drawn.
inline Layout Build(Scene& scene) {
    Layout layout;
    GameObject& cam = scene.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>();

    GameObject& key = scene.CreateObject("KeyLight");
    // Shines from the top left, in front of the wheel (local +z is the direction of travel).
    key.transform().SetRotation(glm::quatLookAt(-glm::normalize(Vec3(0.45f, 0.55f, 0.75f)), Vec3(0, -1, 0)));
    Light& keyLight = key.AddComponent<Light>(LightType::Directional);
    keyLight.color = Color(1.0f, 0.96f, 0.9f);
    keyLight.intensity = 0.8f;
    GameObject& fill = scene.CreateObject("FillLight");
    fill.transform().SetPosition({-2.5f, -4.5f, -4});
    Light& fillLight = fill.AddComponent<Light>(LightType::Point);
    fillLight.color = Color(1.0f, 0.85f, 0.7f);
    fillLight.intensity = 0.7f;
    fillLight.range = 12;
    // The hit light: only the wheel's layer.
    GameObject& hit = scene.CreateObject("HitLight");
    hit.transform().SetPosition(layout.wheelCentre + Vec3(0, 2.6f, -2.0f));
    Light& hitLight = hit.AddComponent<Light>(LightType::Point);
    hitLight.color = Color(1.0f, 0.9f, 0.75f);
    hitLight.intensity = 0.5f;
    hitLight.range = 6;
    hitLight.cullingMask = 1u << kWheelLayer;

    // The wheel: its local +y faces the camera; pieces of the intact set as children.
    GameObject& pivot = scene.CreateObject("WheelPivot");
    pivot.transform().SetPosition(layout.wheelCentre);
    pivot.transform().SetLocalRotation(EulerDegrees({-90, 0, 0}));
    GameObject& wheel = scene.CreateObject("Wheel", &pivot.transform());
    wheel.transform().SetLocalEulerAngles({0, 20, 0});
    scene::art::WheelShape shape;
    shape.radius = layout.wheelRadius;
    shape.thickness = 0.6f;
    shape.bevel = 0.1f;
    auto woodMat = std::make_shared<Material>();
    WoodStyle ws;
    ws.seed = 3;
    woodMat->texture = ProceduralTextures::Wood(ws);
    woodMat->specular = 0.12f;
    woodMat->shininess = 12;
    int index = 0;
    for (const scene::art::MeshPiece& piece : scene::art::WheelPieces(shape, 6, false)) {
        GameObject& go = scene.CreateObject("Piece" + std::to_string(index++), &wheel.transform());
        go.SetLayer(kWheelLayer);
        go.transform().SetLocalPosition(piece.centroid);
        go.AddComponent<MeshRenderer>(piece.mesh, woodMat);
    }
    // Knives stuck in the rim, pointing at the centre.
    const float angles[] = {200, 260, 330, 40, 120};
    for (int i = 0; i < 5; ++i) {
        const float a = glm::radians(angles[i]);
        const Vec2 dir(std::cos(a), std::sin(a));
        GameObject& k = BuildKnife(scene, nullptr, "Knife" + std::to_string(i));
        const float reach = layout.wheelRadius + 0.95f;
        k.transform().SetPosition(layout.wheelCentre + Vec3(dir.x * reach, dir.y * reach, -0.5f));
        // The knife's point (local -y) toward the centre.
        const float rollDegrees = glm::degrees(std::atan2(-dir.x, dir.y));
        k.transform().SetEulerAngles({0, 0, rollDegrees});
    }
    // The knife in hand, bottom centre, point up.
    GameObject& hand = BuildKnife(scene, nullptr, "KnifeInHand");
    hand.transform().SetPosition({0, 4.3f, -0.5f});
    hand.transform().SetLocalScale({1.15f, 1.15f, 1.15f});

    // An apple on the rim, and a cut apple's halves flying off.
    auto appleMat = std::make_shared<Material>();
    appleMat->color = Color::Hex(0xd62828);
    appleMat->specular = 0.9f;
    appleMat->shininess = 70;
    auto insideMat = std::make_shared<Material>();
    insideMat->color = Color::Hex(0xf6e7b8);
    auto leafMat = std::make_shared<Material>();
    leafMat->color = Color::Hex(0x4caf50);
    leafMat->specular = 0.3f;
    {
        const float a = glm::radians(160.0f);
        GameObject& apple = scene.CreateObject("Apple");
        apple.transform().SetPosition(layout.wheelCentre + Vec3(std::cos(a), std::sin(a), 0) * (layout.wheelRadius + 0.32f) +
                                      Vec3(0, 0, -0.4f));
        apple.transform().SetLocalScale({1, 0.9f, 1});
        apple.AddComponent<MeshRenderer>(MeshBuilder::Sphere(0.36f), appleMat);
        GameObject& leaf = scene.CreateObject("Leaf", &apple.transform());
        leaf.transform().SetLocalPosition({0.05f, -0.36f, 0});
        leaf.transform().SetLocalEulerAngles({0, 0, -30});
        leaf.AddComponent<MeshRenderer>(MeshBuilder::Extrude({{0, 0}, {0.12f, -0.06f}, {0.2f, -0.18f}, {0.08f, -0.16f}}, 0.03f, 0.01f), leafMat);
    }
    const auto halves = MeshBuilder::HalfSphere(0.36f);
    for (int s = 0; s < 2; ++s) {
        GameObject& h = scene.CreateObject(s ? "AppleHalfB" : "AppleHalfA");
        h.transform().SetPosition({2.4f + s * 0.8f, -4.6f + s * 0.45f, -0.6f});
        h.transform().SetEulerAngles({s ? 75.0f : -75.0f, 0, s ? 35.0f : -20.0f});
        h.AddComponent<MeshRenderer>(halves.shell, appleMat);
        GameObject& cap = scene.CreateObject("Inside", &h.transform());
        cap.AddComponent<MeshRenderer>(halves.cap, insideMat);
    }
    // A broken piece tumbling off to the left.
    {
        auto broken = scene::art::WheelPieces(shape, 5, true, 9);
        GameObject& fly = scene.CreateObject("BrokenPiece");
        fly.transform().SetPosition({-2.9f, 1.9f, 0});
        fly.transform().SetEulerAngles({-62, 20, 35});
        fly.transform().SetLocalScale({0.6f, 0.6f, 0.6f});
        fly.AddComponent<MeshRenderer>(broken[1].mesh, woodMat);
    }
    // Sparks where the last knife landed.
    GameObject& sparks = scene.CreateObject("Sparks");
    sparks.transform().SetPosition(layout.wheelCentre + Vec3(0, layout.wheelRadius, -0.6f));
    ParticleSettings ps;
    ps.burstCount = 40;
    ps.direction = {0, 1, 0};
    ps.spreadDegrees = 80;
    ps.speedMin = 3;
    ps.speedMax = 7;
    ps.lifetimeMin = 0.5f;
    ps.lifetimeMax = 0.9f;
    ps.sizeStart = 0.22f;
    ps.sizeEnd = 0.04f;
    ParticleSystem& system = sparks.AddComponent<ParticleSystem>(ps);
    system.Play();
    return layout;
}

/// The standard sprites and the game's, built once for the demo.
inline SpriteAtlas& Atlas() {
    static SpriteAtlas atlas;
    if (atlas.width() == 0) {
        RegisterStandardSprites(atlas);
        scene::art::RegisterGameSprites(atlas);
        atlas.Build();
    }
    return atlas;
}

}  // namespace demo
