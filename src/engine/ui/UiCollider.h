#pragma once
// UiCollider: the hit area of a UI object, what makes it receive pointer presses. A button,
// a scroll view or a drag handle is pressed only through an enabled UiCollider on its object;
// disabling the collider (SetEnabled(false)) makes the object ignore the pointer and lets presses
// reach what lies under it. An enabled collider also blocks presses from reaching widgets under
// it (a cover over a busy panel).
//
// The area is the rectangle of the Widget on the same object unless an explicit size is given,
// in the object's local canvas pixels. Its depth for picking the topmost object is that of the
// object's widget, or the highest depth of the widgets under it when the object has none.
// Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class UiCollider : public Component {
public:
    UiCollider() = default;
    /// An area of its own: `size` (canvas pixels before scale) centred at `center` (local).
    explicit UiCollider(Vec2 size, Vec2 center = {0, 0}) : size_(size), center_(center) {}

    /// Explicit size; (0, 0) means "the widget's rectangle".
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size) { size_ = size; }
    Vec2 center() const { return center_; }
    void SetCenter(Vec2 center) { center_ = center; }

    /// The area in the object's local space, [lo, hi]. False when there is none (no explicit size
    /// and no widget on the object).
    bool LocalArea(Vec2& lo, Vec2& hi) const;

private:
    Vec2 size_{0, 0};
    Vec2 center_{0, 0};
};

}  // namespace engine
