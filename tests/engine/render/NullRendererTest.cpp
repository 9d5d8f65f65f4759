// The frame sequence shared by both renderers, the camera's frame conventions and particles:
// all without a GPU.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace {

using namespace engine;

// Counts how often the renderer asks for UI, adding one default text to the list each time.
struct CountingUi : IUiProvider {
    int builds = 0;
    void BuildUi(UiDrawList& out) override {
        ++builds;
        out.texts.push_back(UiText{});
    }
};

// Draws an immediate label every OnGUI and remembers what the list held when it was called.
struct GuiUser : Component {
    int calls = 0;
    // Starts at a value the test never expects, so a 0 found later must have been written by
    // OnGUI.
    std::size_t seenBefore = 99;
    void OnGUI() override {
        ++calls;
        // Read before this call's own label goes in. Without clearing between frames, the third
        // call would see the 2 labels left by the first two.
        seenBefore = UiDrawList::Immediate().texts.size();
        UiText t;
        t.text = "fps";
        UiDrawList::Immediate().texts.push_back(t);
    }
};

TEST(NullRenderer, AsksProvidersAndCallsOnGuiEveryFrame) {
    Scene scene;
    auto& r = scene.AddSystem(std::make_unique<NullRenderer>());
    CountingUi ui;
    r.AddUiProvider(&ui);
    r.AddUiProvider(&ui);   // once only
    GuiUser& gui = scene.CreateObject("Gui").AddComponent<GuiUser>();
    for (int i = 0; i < 3; ++i) scene.RunFrame(1.0 / 60);
    // Three frames give three builds; had the second registration counted, there would be 6.
    EXPECT_EQ(ui.builds, 3);
    EXPECT_EQ(gui.calls, 3);
    EXPECT_EQ(gui.seenBefore, 0u) << "the immediate list is cleared before OnGUI";
    EXPECT_EQ(r.frameCount(), 3u);
    EXPECT_FALSE(r.drawsFrames());
    EXPECT_FALSE(r.SaveScreenshot("x.png"));
    // A single removal is enough although the provider was added twice: the fourth frame leaves
    // the count at 3.
    r.RemoveUiProvider(&ui);
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(ui.builds, 3);
    // Scene systems are found through the common interface.
    EXPECT_EQ(scene.GetSystem<RenderSystem>(), &r);
}

// The canvas is 720 x 1280 units and the scale is pixels per unit, the smaller of the two side
// ratios. A 1280 x 960 window offers 1.78 across and 0.75 down, so 0.75 wins and about 1707 units
// are visible across.
TEST(CanvasMapping, FitsTheCanvasAndMapsBothWays) {
    const CanvasMapping exact = CanvasMapping::For({540, 960});
    EXPECT_FLOAT_EQ(exact.scale, 0.75f);
    EXPECT_FLOAT_EQ(exact.visibleSize.x, 720);
    const CanvasMapping wide = CanvasMapping::For({1280, 960});   // landscape window
    EXPECT_FLOAT_EQ(wide.scale, 0.75f);
    EXPECT_GT(wide.visibleSize.x, 720);
    EXPECT_FLOAT_EQ(wide.visibleSize.y, 1280);
    // Canvas coordinates have their origin in the centre with y up, while pixels count from the
    // top left, so pixel (0, 0) is (-360, 640).
    const Vec2 topLeft = exact.ToCanvas({0, 0});
    EXPECT_FLOAT_EQ(topLeft.x, -360);
    EXPECT_FLOAT_EQ(topLeft.y, 640);
    const Vec2 back = exact.ToPixel(exact.ToCanvas({100, 200}));
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
}

TEST(Camera, LooksAlongZWithWorldMinusYUp) {
    Scene scene;
    GameObject& go = scene.CreateObject("Camera");
    // Ten units back along z, which puts the world origin at depth 10 in the checks below.
    go.transform().SetPosition({0, 0, -10});
    Camera& cam = go.AddComponent<Camera>();
    const float aspect = 540.0f / 960.0f;
    const Vec3 centre = cam.WorldToViewport({0, 0, 0}, aspect);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5);
    EXPECT_NEAR(centre.z, 10, 1e-4);   // in front of the eye
    EXPECT_GT(cam.WorldToViewport({0, -1, 0}, aspect).y, 0.5f) << "world -y is up the screen";
    EXPECT_GT(cam.WorldToViewport({1, 0, 0}, aspect).x, 0.5f) << "world +x is screen right";
    // Half-height 7.5: y = -7.5 is the top edge; changing the size at run time rescales.
    EXPECT_NEAR(cam.WorldToViewport({0, -7.5f, 0}, aspect).y, 1.0f, 1e-5);
    // With a half-height of 15, y = -7.5 lies halfway from the centre to the top: 0.5 + 7.5 / 30 =
    // 0.75.
    cam.orthographicSize = 15;
    EXPECT_NEAR(cam.WorldToViewport({0, -7.5f, 0}, aspect).y, 0.75f, 1e-5);
    // The way back needs a depth, as a viewport point alone names a whole line in the world. Here
    // it gives about (4.22, 7.5, 0), and projecting that must return the same viewport point.
    const Vec3 w = cam.ViewportToWorld({0.75f, 0.25f}, 10, aspect);
    const Vec3 vp = cam.WorldToViewport(w, aspect);
    EXPECT_NEAR(vp.x, 0.75f, 1e-5);
    EXPECT_NEAR(vp.y, 0.25f, 1e-5);
}

TEST(ParticleSystem, BurstFallsAndDiesOnGameTime) {
    Scene scene;
    scene.AddSystem(std::make_unique<NullRenderer>());
    GameObject& go = scene.CreateObject("Sparks");
    ParticleSettings s;
    s.burstCount = 30;
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 0.5f;
    // With no starting speed and no drag, gravity alone moves the particles, and equal lifetime
    // bounds make them all expire together.
    s.speedMin = s.speedMax = 0;
    s.gravity = 10;
    s.drag = 0;
    ParticleSystem& ps = go.AddComponent<ParticleSystem>(s);
    ps.Play();
    ASSERT_EQ(ps.particles().size(), 30u);
    for (int i = 0; i < 12; ++i) scene.RunFrame(1.0 / 60);   // 0.2 s
    ASSERT_EQ(ps.particles().size(), 30u);
    // Constant gravity of 10 over 0.2 s gives a fall of about 0.2, so 0.1 leaves room for stepwise
    // integration.
    EXPECT_GT(ps.particles()[0].position.y, 0.1f) << "gravity pulls along world +y";
    EXPECT_LT(ps.particles()[0].size, s.sizeStart);
    scene.time().SetTimeScale(0);
    // These 60 frames would last a full second, twice the lifetime, if they counted.
    for (int i = 0; i < 60; ++i) scene.RunFrame(1.0 / 60);
    EXPECT_EQ(ps.particles().size(), 30u) << "paused game time freezes them";
    scene.time().SetTimeScale(1);
    // Another 0.33 s brings the age to about 0.53 s, just past the 0.5 s lifetime.
    for (int i = 0; i < 20; ++i) scene.RunFrame(1.0 / 60);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.alive());
    // The cap holds, and deactivation clears (a pooled effect comes back empty).
    ps.settings.maxParticles = 10;
    ps.Emit(50);
    EXPECT_EQ(ps.particles().size(), 10u);
    go.SetActive(false);
    EXPECT_TRUE(ps.particles().empty());
}

TEST(ParticleSystem, ContinuousRateEmitsPerSecond) {
    Scene scene;
    GameObject& go = scene.CreateObject("Sparkle");
    ParticleSettings s;
    s.burstCount = 0;
    s.rate = 30;
    // Ten seconds outlast the two simulated below, so the count changes through emission alone.
    s.lifetimeMin = s.lifetimeMax = 10;
    ParticleSystem& ps = go.AddComponent<ParticleSystem>(s);
    ps.Play();
    // Each step is worth half a particle, so the fraction must carry over between steps: dropping
    // it would emit nothing, rounding it up would emit 60.
    for (int i = 0; i < 60; ++i) ps.Simulate(1.0f / 60);
    EXPECT_NEAR(static_cast<int>(ps.particles().size()), 30, 1);
    ps.Stop();
    // Stop ends emission but leaves the living particles, so another second changes nothing.
    for (int i = 0; i < 60; ++i) ps.Simulate(1.0f / 60);
    EXPECT_NEAR(static_cast<int>(ps.particles().size()), 30, 1);
}

}  // namespace
