/*
 * Checks how injected pointer and key events turn into the down, up and held state that game code
 * reads in a frame. Events wait in a queue until BeginFrame applies them, and a press and its
 * release are shown in separate frames, so each edge is visible for one whole frame. The tests
 * drive Input directly, except the last, which goes through a scene and its input system. The
 * mapping between window and canvas points is checked both ways.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using engine::Input;
using engine::Key;
using engine::Vec2;

namespace {

// The pointer state expected in one frame. The down edge comes with held already true, the up edge
// with held already false.
struct Frame {
    bool down, up, held;
};

void ExpectFrame(const Input& in, Frame expected, int frame) {
    EXPECT_EQ(in.pointerDown(), expected.down) << "frame " << frame;
    EXPECT_EQ(in.pointerUp(), expected.up) << "frame " << frame;
    EXPECT_EQ(in.pointerHeld(), expected.held) << "frame " << frame;
}

}  // namespace

TEST(Input, PressHoldReleaseAcrossFrames) {
    Input in;
    // Nothing changes until BeginFrame; every step below injects first and then begins the frame
    // that shows it.
    in.InjectPointerDown({10, 20});
    in.BeginFrame();
    ExpectFrame(in, {true, false, true}, 0);
    EXPECT_EQ(in.pointerCanvas(), Vec2(10, 20));
    in.InjectPointerMove({30, 40});
    in.BeginFrame();
    ExpectFrame(in, {false, false, true}, 1);
    EXPECT_EQ(in.pointerCanvas(), Vec2(30, 40));
    // A frame without events clears the edges but keeps the button held and the position.
    in.BeginFrame();
    ExpectFrame(in, {false, false, true}, 2);
    in.InjectPointerUp({30, 40});
    in.BeginFrame();
    ExpectFrame(in, {false, true, false}, 3);
    in.BeginFrame();
    ExpectFrame(in, {false, false, false}, 4);
}

TEST(Input, TapInOneBatchIsDownThenUpNextFrame) {
    Input in;
    in.InjectPointerDown({1, 2});
    in.InjectPointerUp({1, 2});
    in.InjectPointerDown({5, 6});   // a second tap in the same batch waits its turn too
    in.InjectPointerUp({5, 6});
    // Four edges queued at once take four frames, one edge each, and the fifth frame is idle.
    // Applying them all together would leave the pointer released and lose both taps.
    const Frame expected[] = {{true, false, true}, {false, true, false}, {true, false, true},
                              {false, true, false}, {false, false, false}};
    for (int f = 0; f < 5; ++f) {
        in.BeginFrame();
        ExpectFrame(in, expected[f], f);
    }
    EXPECT_EQ(in.pointerCanvas(), Vec2(5, 6));
}

TEST(Input, KeysAndTapKeys) {
    Input in;
    in.InjectKeyDown(Key::Back);
    // The release is queued in the same batch, yet the key counts as held for the first frame and
    // goes up in the second.
    in.InjectKeyUp(Key::Back);
    in.BeginFrame();
    EXPECT_TRUE(in.backPressed());
    EXPECT_TRUE(in.KeyHeld(Key::Back));
    EXPECT_FALSE(in.pointerDown()) << "back is not a tap";
    in.BeginFrame();
    EXPECT_FALSE(in.backPressed());
    EXPECT_TRUE(in.KeyUp(Key::Back));
    EXPECT_FALSE(in.KeyHeld(Key::Back));

    for (Key tapKey : {Key::Space, Key::Enter}) {
        in.InjectPointerMove({-100, 200});
        in.InjectKeyDown(tapKey);
        in.BeginFrame();
        EXPECT_TRUE(in.pointerDown());
        EXPECT_TRUE(in.pointerHeld());
        EXPECT_TRUE(in.KeyDown(tapKey));
        EXPECT_EQ(in.pointerCanvas(), Vec2(-100, 200)) << "a tap key taps where the pointer was";
        in.InjectKeyUp(tapKey);
        in.BeginFrame();
        EXPECT_TRUE(in.pointerUp());
        EXPECT_FALSE(in.pointerHeld());
    }
}

// The mouse and the tap keys share one pointer state. Down is reported when the first of them is
// pressed and up when the last is released.
TEST(Input, TapKeyWhileMouseHeldMakesNoSecondEdge) {
    Input in;
    in.InjectPointerDown({0, 0});
    in.BeginFrame();
    in.InjectKeyDown(Key::Space);
    in.BeginFrame();
    EXPECT_FALSE(in.pointerDown());
    in.InjectPointerUp({0, 0});
    in.BeginFrame();
    EXPECT_FALSE(in.pointerUp()) << "still held by the space bar";
    in.InjectKeyUp(Key::Space);
    in.BeginFrame();
    EXPECT_TRUE(in.pointerUp());
}

TEST(Input, CanvasMappingIsLetterboxed) {
    Input in;
    struct Case { Vec2 window, windowPoint, canvasPoint; };
    // The scale is the smaller of the two window-to-canvas ratios, 0.75 in each case, with the
    // canvas origin at its centre and y pointing up. The wide window leaves 1080 - 540 = 540
    // pixels, so each bar is 270 wide; the tall one leaves 960, so each bar is 480 high.
    const Case cases[] = {
        {{540, 960}, {270, 480}, {0, 0}},        // centre
        {{540, 960}, {0, 0}, {-360, 640}},       // top-left corner of the canvas
        {{1080, 960}, {270, 0}, {-360, 640}},    // wide window: bars left and right
        {{540, 1920}, {0, 480}, {-360, 640}},    // tall window: bars above and below
    };
    for (const Case& c : cases) {
        in.SetCanvasMapping(c.window, {720, 1280});
        const Vec2 canvas = in.WindowToCanvas(c.windowPoint);
        EXPECT_NEAR(canvas.x, c.canvasPoint.x, 1e-3f);
        EXPECT_NEAR(canvas.y, c.canvasPoint.y, 1e-3f);
        const Vec2 back = in.CanvasToWindow(canvas);
        EXPECT_NEAR(back.x, c.windowPoint.x, 1e-3f);
        EXPECT_NEAR(back.y, c.windowPoint.y, 1e-3f);
    }
    in.SetCanvasMapping({0, 0}, {720, 1280});   // minimised: the mapping is kept
    // (0 - 270) / 0.75 = -360 under the tall mapping, the last one the loop set. The wide mapping
    // would give -720.
    EXPECT_NEAR(in.WindowToCanvas({0, 480}).x, -360, 1e-3f) << "the tall mapping stays";
}

TEST(Input, SystemAppliesInjectedInputAtThePollStep) {
    // The platform's event pump and automation both use the Inject calls; the input system
    // applies them at the poll step, so a component sees them in Update of the same frame.
    struct Watcher : engine::Component {
        engine::Input* in = nullptr;
        std::vector<bool> downs;
        void Update() override { downs.push_back(in->pointerDown()); }
    };
    // Declared before the scene, so it is destroyed after it; the input system and the watcher
    // hold plain pointers to it.
    Input in;
    engine::Scene scene;
    scene.AddSystem(std::make_unique<engine::InputSystem>(&in));
    auto& watcher = scene.CreateObject("Watcher").AddComponent<Watcher>();
    watcher.in = &in;
    in.InjectPointerDown({3, 4});
    in.InjectPointerUp({3, 4});
    EXPECT_FALSE(in.pointerDown()) << "not before the frame's poll";
    for (int f = 0; f < 3; ++f) scene.RunFrame(1.0 / 60);
    // The tap takes two frames, down and then up, so only the first Update sees the down edge.
    EXPECT_EQ(watcher.downs, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(in.pointerHeld());
}
