/*
 * Works out a collider's local rectangle, from its own size when both sides are positive and
 * otherwise from the widget beside it.
 */
#include "engine/ui/UiCollider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widget.h"

namespace engine {

bool UiCollider::LocalArea(Vec2& lo, Vec2& hi) const {
    if (size_.x > 0 && size_.y > 0) {
        lo = center_ - size_ * 0.5f;
        hi = center_ + size_ * 0.5f;
        return true;
    }
    const Widget* widget = gameObject().GetComponent<Widget>();
    if (!widget) return false;
    widget->LocalRect(lo, hi);
    // A widget without width or height gives no area either.
    return hi.x > lo.x && hi.y > lo.y;
}

}  // namespace engine
