// How the play field is lit and drawn: the wheel's face neither washes out at rest nor whites
// out at a landing, the wheel's wood holds the knives' plane, and a thrown knife trails a
// continuous streak rather than a row of dots.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/gl/Renderer.h"   // RendererOptions: the ambient light every lit object gets
#include "engine/ui/Label.h"
#include "gameplay/GameFixture.h"
#include "scene/GameAssets.h"
#include "scene/Prefabs.h"
#include "scene/TrailStreak.h"

namespace gameplay::testing {
namespace {

/// Diffuse light that directional light `name` puts on a face turned to the camera (normal -z).
float OnFace(engine::Scene& scene, const char* name) {
    engine::GameObject* go = scene.Find(name);
    if (!go) return -1;
    auto* light = go->GetComponent<engine::Light>();
    if (!light) return -1;
    const engine::Vec3 forward = go->transform().TransformDirection({0, 0, 1});
    const float ndl = std::max(0.0f, glm::dot(engine::Vec3(0, 0, -1), -forward));
    const float colour = std::max({light->color.r, light->color.g, light->color.b});
    return light->intensity * colour * ndl;
}

}  // namespace

class PlayFieldLook : public GameFixture {};

TEST_F(PlayFieldLook, TheWheelFaceKeepsItsGrainAtRestAndAtALanding) {
    const engine::RendererOptions renderer;
    const float ambient = (renderer.ambientSky.g + renderer.ambientGround.g) * 0.5f;
    const float sun = OnFace(scene(), "Sun"), fill = OnFace(scene(), "Fill"), hit = OnFace(scene(), "HitLight");
    ASSERT_GE(sun, 0);
    ASSERT_GE(fill, 0);
    ASSERT_GE(hit, 0);
    const float rest = ambient + sun + fill;
    // The face texture is painted at full value: much past 1 the light rings bleach to white,
    // well under it the wood turns muddy.
    EXPECT_GT(rest, 0.8f);
    EXPECT_LT(rest, 1.1f);
    // The flash is a visible brightening that still leaves the rings' contrast.
    EXPECT_GT(hit, 0.15f);
    EXPECT_LT(rest + hit, 1.5f);
}

TEST_F(PlayFieldLook, TheWheelsWoodHoldsTheKnivesPlaneAndItsSurfaceStaysCentred) {
    const scene::art::WheelArtSettings& s = scene::GameAssets::Of(scene())->wheels->settings();
    const float back = s.axisOffset - s.shape.thickness * 0.5f, front = s.axisOffset + s.shape.thickness * 0.5f;
    // A stuck knife's handle (0.15 world units thick) stays inside the wood, not in front of it.
    const float handleHalf = 0.075f / 300.0f;
    EXPECT_LT(back, scene::kKnifePlane - handleHalf);
    EXPECT_GT(front, scene::kKnifePlane + handleHalf);
    // Broken pieces read as slices of a disc, not logs.
    EXPECT_LT(s.shape.thickness, s.shape.radius * 0.6f);

    // The wheel's surface collider is the same round wall wherever the wood stands.
    engine::GameObject& wheel = pool().Spawn(scene::WheelPrefab(0), &pool().root(), {0, 40, 0});
    engine::GameObject* piece = wheel.transform().Find("Piece0") ? &wheel.transform().Find("Piece0")->gameObject() : nullptr;
    ASSERT_NE(piece, nullptr);
    auto* wall = piece->GetComponent<engine::CylinderCollider>();
    ASSERT_NE(wall, nullptr);
    const engine::Vec3 centre = piece->transform().localPosition() + wall->center();
    EXPECT_NEAR(glm::length(centre), 0.0f, 1e-6f);
    EXPECT_NEAR(piece->transform().localPosition().y, s.axisOffset, 1e-6f);
    pool().Recycle(wheel);
}

TEST_F(PlayFieldLook, AThrownKnifeTrailsAContinuousStreak) {
    StartRun();
    Knife* knife = game().KnifeCurrent_;
    ASSERT_TRUE(knife && knife->Trail_);
    const float startY = knife->Trail_->transform().position().y;
    Tap();
    Frames(3);
    ASSERT_FALSE(knife->IsHitWall_) << "the knife landed before the streak could be seen";
    auto* particles = knife->Trail_->GetComponent<engine::ParticleSystem>();
    auto* streak = knife->Trail_->GetComponent<scene::TrailStreak>();
    ASSERT_TRUE(particles && streak);
    std::vector<float> ys;
    for (const engine::Particle& p : particles->particles()) ys.push_back(p.position.y);
    std::sort(ys.begin(), ys.end());
    const float travelled = std::abs(knife->Trail_->transform().position().y - startY);
    ASSERT_GT(travelled, 1.0f);
    EXPECT_GE(float(ys.size()), 0.8f * travelled / streak->spacing);
    float widest = 0;
    for (std::size_t i = 1; i < ys.size(); ++i) widest = std::max(widest, ys[i] - ys[i - 1]);
    EXPECT_LT(widest, 2.5f * streak->spacing) << "the trail has gaps";
}

TEST_F(PlayFieldLook, LongTextsStayWithinTheirRoomOnTheScreen) {
    const scene::SceneData& data = scene::GameAssets::Of(scene())->data;
    struct Case { engine::Label* label; std::string text; float room; };
    auto* title = scene().Find("TxtTitle") ? scene().Find("TxtTitle")->GetComponent<engine::Label>() : nullptr;
    ASSERT_NE(title, nullptr);
    ASSERT_NE(game().TxtStage_, nullptr);
    auto check = [this](const Case& c) {
        SCOPED_TRACE(c.text);
        c.label->SetText(c.text);
        Frames(1);
        const float width = c.label->printedSize().x * c.label->transform().localScale().x;
        EXPECT_GT(width, 0.0f);
        EXPECT_LE(width, c.room + 0.5f);
        // Short texts keep their full size.
        if (c.label->printedSize().x <= c.room) {
            EXPECT_EQ(c.label->transform().localScale().x, 1.0f);
        }
    };
    check({title, title->text(), data.text.titleMaxWidth});
    StartRun();
    for (const char* text : {"Boss:Stone Sentinel of the Crimson Target", "Stage 7"})
        check({game().TxtStage_, text, data.text.stageMaxWidth});
}

TEST(TrailStreak, AJumpLeavesNoStreakAndAnIdleSystemNothing) {
    engine::Scene scene;
    engine::GameObject& go = scene.CreateObject("Trail");
    auto& streak = go.AddComponent<scene::TrailStreak>();
    engine::ParticleSettings settings;
    settings.burstCount = 0;
    settings.lifetimeMin = settings.lifetimeMax = 1;
    streak.particles = &go.AddComponent<engine::ParticleSystem>(settings);
    streak.spacing = 0.1f;
    streak.maxPerFrame = 10;
    scene.RunFrame(1.0 / 60.0);
    go.transform().SetPosition({0, 0.5f, 0});
    scene.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(streak.particles->particles().empty()) << "emitted while not playing";
    streak.particles->Play();
    go.transform().SetPosition({0, 1.0f, 0});
    scene.RunFrame(1.0 / 60.0);
    EXPECT_EQ(streak.particles->particles().size(), 5u);
    go.transform().SetPosition({0, 50.0f, 0});   // a respawn far away
    scene.RunFrame(1.0 / 60.0);
    EXPECT_EQ(streak.particles->particles().size(), 5u);
}

}  // namespace gameplay::testing
