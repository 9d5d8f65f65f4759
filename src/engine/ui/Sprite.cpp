/*
 * Turns a named atlas sprite into one quad in the draw list. Emit maps the widget's local
 * rectangle through the node's canvas transform; only MakePixelPerfect looks the name up here, so
 * drawing passes it on unchecked.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UiLayout.h"

namespace engine {

Sprite::Sprite(std::string spriteName) : spriteName_(std::move(spriteName)) {}

void Sprite::MakePixelPerfect() {
    const AtlasSprite* s = SpriteAtlas::Main().Find(spriteName_);
    if (!s) {
        Log::Warn("Sprite " + gameObject().name() + ": no atlas sprite named \"" + spriteName_ + "\"");
        return;
    }
    SetSize({float(s->width), float(s->height)});
}

void Sprite::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Sprite::Emit(const UiNodeState& node, UiDrawList& out) const {
    if (spriteName_.empty()) return;
    const Color color = DrawColor(node);
    const Vec2 scale = node.xf.Scale();
    // Scale holds the lengths of the mapped axes, so zero means a collapsed widget, such as one
    // turned edge-on.
    if (color.a <= 0 || scale.x <= 0 || scale.y <= 0) return;
    if (type_ == SpriteType::Filled && fillDirection_ != UiFill::None && fillAmount_ <= 0) return;
    Vec2 lo, hi;
    LocalRect(lo, hi);

    UiQuad& q = out.AddQuad();
    q.sprite = spriteName_;
    // The rectangle's midpoint may differ from the local origin, so the midpoint is mapped; 100 by
    // 40 at scale 2 gives a 200 by 80 quad.
    q.rect.center = node.xf.Apply((lo + hi) * 0.5f);
    q.rect.size = (hi - lo) * scale;
    q.rotationDegrees = node.xf.RotationDegrees();
    q.color = color;
    if (type_ == SpriteType::Filled) {
        q.fill = fillDirection_;
        q.fillAmount = fillAmount_;
    }
    q.sliced = type_ == SpriteType::Sliced;
    q.clip = node.clipped;
    q.clipRect = node.clip;
    q.depth = DrawDepth(node);
}

}  // namespace engine
