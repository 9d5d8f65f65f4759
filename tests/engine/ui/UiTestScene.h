#pragma once
// A headless scene with input and the UI system, a canvas, and helpers to build widgets and to
// drive the pointer frame by frame, as the player would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiCollider.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {

class UiTestScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    UiTestScene() {
        Input::SetCurrent(&input);
        SetWindow({720, 1280});
        scene.AddSystem(std::make_unique<InputSystem>(&input));
        ui = &scene.AddSystem(std::make_unique<UiSystem>(scene));
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        AddTestSprites();
    }
    ~UiTestScene() override { Input::SetCurrent(nullptr); }

    void SetWindow(Vec2 windowPixels) {
        input.SetCanvasMapping(windowPixels, Canvas::kReferenceSize);
        Canvas::RefreshVisibleSize();
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kFrame);
    }
    void Down(Vec2 p) { input.InjectPointerDown(p); Frames(); }
    void Move(Vec2 p) { input.InjectPointerMove(p); Frames(); }
    void Up(Vec2 p) { input.InjectPointerUp(p); Frames(); }
    void Tap(Vec2 p) { Down(p); Up(p); }
    /// Presses at `from`, moves to `to` in `steps` frames, releases there.
    void Drag(Vec2 from, Vec2 to, int steps) {
        Down(from);
        for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (float(i) / float(steps)));
        Up(to);
    }

    GameObject& Object(const std::string& name, GameObject* parent, Vec2 pos = {0, 0}) {
        GameObject& go = scene.CreateObject(name, parent ? &parent->transform() : &canvas->transform());
        go.transform().SetLocalPosition({pos.x, pos.y, 0});
        return go;
    }

    /// A sprite button of `size` at `pos` with a hit area; each click adds one to `*clicks`.
    Button& MakeButton(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, int depth, int* clicks) {
        GameObject& go = Object(name, parent, pos);
        Sprite& s = go.AddComponent<Sprite>("TestButton");
        s.SetSize(size);
        s.SetDepth(depth);
        go.AddComponent<UiCollider>();
        Button& b = go.AddComponent<Button>();
        if (clicks) b.onClick.push_back([clicks] { ++*clicks; });
        return b;
    }

    static void AddTestSprites() {
        static bool added = false;
        if (added) return;
        added = true;
        SpriteAtlas& atlas = SpriteAtlas::Main();
        if (atlas.Find("TestButton")) return;
        atlas.Add("TestButton", 64, 48, {}, 8);
        atlas.Add("TestRing", 90, 90, {});
        atlas.Build();
    }

    Input input;
    Scene scene;
    UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;
};

}  // namespace engine::test
