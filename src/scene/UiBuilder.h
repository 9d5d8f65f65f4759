#pragma once
// UiBuilder: the small vocabulary the screen builders share to make canvas objects: named nodes,
// labels (plain text or localized terms), sprites, buttons (a sprite with a hit area and an
// on-click), full-screen dims and panels. Positions are canvas pixels (720 x 1280, origin at
// the centre, +y up). The palette's UI colours are here too. Main thread only.
#include <functional>
#include <string>

#include "engine/core/Component.h"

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

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace Sprites = engine::Sprites;

inline const Color kAccent = Color::Hex(0xff8a00);
inline const Color kBossRed = Color::Hex(0xe53935);
inline const Color kGold = Color::Hex(0xffc83d);
inline const Color kDim{0.05f, 0.04f, 0.12f, 0.72f};

struct UiBuilder {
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

}  // namespace scene
