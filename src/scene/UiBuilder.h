#pragma once
// UiBuilder: the few calls the scene's screens are built with: plain objects, labels (text or
// localization term), sprites, buttons with their hit area, panels, and a dimming cover that
// keeps presses from what lies under it. Positions are canvas pixels in the parent's space
// (720 x 1280 canvas, origin at the centre, +y up). Main thread only.
#include <functional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/StandardSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiCollider.h"
#include "engine/ui/Widget.h"

namespace scene {

/// The dark cover of a dialog over the screen behind it.
inline const engine::Color kDim{0.05f, 0.04f, 0.12f, 0.72f};

struct UiBuilder {
    engine::Scene& scene;

    engine::GameObject& Node(const std::string& name, engine::GameObject& parent, engine::Vec2 pos = {0, 0}) {
        engine::GameObject& go = scene.CreateObject(name, &parent.transform());
        go.transform().SetLocalPosition({pos.x, pos.y, 0});
        return go;
    }
    engine::Label& Text(const std::string& name, engine::GameObject& parent, engine::Vec2 pos, const std::string& text,
                        float size, bool bold = true, int depth = 10) {
        engine::GameObject& go = Node(name, parent, pos);
        auto& label = go.AddComponent<engine::Label>(text, size);
        label.SetBold(bold);
        label.SetDepth(depth);
        return label;
    }
    engine::Label& Term(const std::string& name, engine::GameObject& parent, engine::Vec2 pos, const std::string& term,
                        float size, bool bold = true, int depth = 10) {
        engine::Label& label = Text(name, parent, pos, "", size, bold, depth);
        label.SetTerm(term);
        return label;
    }
    engine::Sprite& Picture(const std::string& name, engine::GameObject& parent, engine::Vec2 pos, const char* sprite,
                            engine::Vec2 size, engine::Color color = {1, 1, 1, 1}, int depth = 0) {
        engine::GameObject& go = Node(name, parent, pos);
        auto& s = go.AddComponent<engine::Sprite>(sprite);
        s.SetSize(size);
        s.SetColor(color);
        s.SetDepth(depth);
        return s;
    }
    engine::GameObject& Button(const std::string& name, engine::GameObject& parent, engine::Vec2 pos, const char* sprite,
                               engine::Vec2 size, engine::Color color, std::function<void()> onClick, int depth = 5) {
        engine::Sprite& s = Picture(name, parent, pos, sprite, size, color, depth);
        if (std::string(sprite) == engine::Sprites::kPill) s.SetType(engine::SpriteType::Sliced);
        s.gameObject().AddComponent<engine::UiCollider>();
        s.gameObject().AddComponent<engine::Button>(std::move(onClick));
        return s.gameObject();
    }
    /// A full-screen dim cover that also keeps presses from reaching what lies under it.
    void Dim(engine::GameObject& panel, engine::Color color = kDim) {
        engine::Sprite& s = Picture("Dim", panel, {0, 0}, engine::Sprites::kWhite, {2400, 3200}, color, -5);
        s.gameObject().AddComponent<engine::UiCollider>();
    }
    engine::GameObject& Panel(const std::string& name, engine::GameObject& parent, int depth, bool active) {
        engine::GameObject& go = Node(name, parent);
        go.AddComponent<engine::Panel>(depth);
        // An empty rectangle of its own keeps the hit depth of the panel's children their own.
        go.AddComponent<engine::Widget>().SetSize({0, 0});
        go.SetActive(active);
        return go;
    }
};

}  // namespace scene
