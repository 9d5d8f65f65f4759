/*
 * Works out a widget's rectangle, colour and depth for drawing; sizes pass from size() through
 * layoutSize() to LocalRect.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UiLayout.h"

namespace engine {

Vec2 Widget::size() const {
    // Lets a subclass refresh size_ first, so read the size through here.
    UpdateGeometry();
    return size_;
}

void Widget::SetSize(Vec2 size) { size_ = glm::max(size, Vec2(0, 0)); }

Vec2 Widget::layoutSize() const {
    Vec2 s = size();
    const Vec2 extra = VisibleExtra();
    // A width of 700 with 80 extra becomes 780; with -720 it stops at 0.
    if (anchorX_ == AnchorX::Stretch) s.x = std::max(0.0f, s.x + extra.x);
    if (anchorY_ == AnchorY::Stretch) s.y = std::max(0.0f, s.y + extra.y);
    return s;
}

void Widget::LocalRect(Vec2& lo, Vec2& hi) const {
    const Vec2 s = layoutSize();
    // Pivot (0.5, 0) and size (100, 40) give lo (-50, 0) and hi (50, 40).
    lo = -pivot_ * s;
    hi = lo + s;
}

UiRect Widget::canvasRect() const {
    UiNodeState node;
    if (!ResolveNode(gameObject(), node)) return {};
    Vec2 lo, hi;
    LocalRect(lo, hi);
    return node.xf.Bounds(lo, hi);
}

void Widget::Emit(const UiNodeState&, UiDrawList&) const {}

Color Widget::DrawColor(const UiNodeState& node) const {
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {unit(color_.r * stateTint_.r), unit(color_.g * stateTint_.g), unit(color_.b * stateTint_.b),
            unit(color_.a * stateTint_.a * node.alpha)};
}

int Widget::DrawDepth(const UiNodeState& node) const { return node.depthBase + depth_; }

}  // namespace engine
