/*
 * Computes where a UI object lands on the canvas and what it inherits on the way down. ComposeNode
 * turns the parent's state into the node's own, and ChildState then derives from that what the
 * children receive. ResolveNode runs the same pair for a single object by recursing up to the
 * nearest canvas and composing on the way back, so its result follows the same steps as a walk
 * from the root.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiCollider.h"
#include "engine/ui/Widget.h"

namespace engine {

bool CanvasXform::Inverse(Vec2 canvas, Vec2& local) const {
    const float det = axisX.x * axisY.y - axisY.x * axisX.y;
    // The determinant is the signed area of the mapped unit square, and dividing by one near zero
    // would blow up. A uniform scale of 0.001 gives about 1e-6 and still inverts.
    if (std::fabs(det) < 1e-12f) return false;
    const Vec2 d = canvas - origin;
    local = {(d.x * axisY.y - d.y * axisY.x) / det, (axisX.x * d.y - axisX.y * d.x) / det};
    return true;
}

Vec2 CanvasXform::InverseVector(Vec2 canvas) const {
    // A displacement has no position, so the translation is dropped before inverting.
    CanvasXform linear = *this;
    linear.origin = {0, 0};
    Vec2 local{0, 0};
    if (!linear.Inverse(canvas, local)) return {0, 0};
    return local;
}

CanvasXform CanvasXform::Child(const Transform& t) const {
    const Vec3& p = t.localPosition();
    const Vec3& s = t.localScale();
    const Quat& q = t.localRotation();
    // Rotations about x or y foreshorten: projecting the rotated axes onto the canvas plane
    // gives the flip a card-turn tween expects.
    const Vec3 rx = q * Vec3(s.x, 0, 0);
    const Vec3 ry = q * Vec3(0, s.y, 0);
    CanvasXform c;
    c.origin = Apply({p.x, p.y});
    // Only x and y of the rotated axes are kept: turned about y, a unit x axis shortens to 0.5 at
    // 60 degrees, to 0 at 90 and becomes -1 at 180.
    c.axisX = ApplyVector({rx.x, rx.y});
    c.axisY = ApplyVector({ry.x, ry.y});
    return c;
}

float CanvasXform::RotationDegrees() const {
    if (axisX.x == 0 && axisX.y == 0) return 0;
    return glm::degrees(std::atan2(axisX.y, axisX.x));
}

UiRect CanvasXform::Bounds(Vec2 lo, Vec2 hi) const {
    // Under rotation any corner can be the extreme one, so all four are mapped; a 100 by 100
    // square turned 45 degrees needs a box about 141 wide.
    const Vec2 c[4] = {Apply(lo), Apply({hi.x, lo.y}), Apply(hi), Apply({lo.x, hi.y})};
    Vec2 mn = c[0], mx = c[0];
    for (const Vec2& v : c) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    return {(mn + mx) * 0.5f, mx - mn};
}

UiNodeParts UiNodeParts::Of(const GameObject& object) {
    UiNodeParts parts;
    // One pass over the components instead of four GetComponent scans: this runs for every UI
    // object twice a frame.
    for (const auto& c : object.components()) {
        Component* comp = c.get();
        // The first component of each kind wins. The tests are independent, so one pass can fill
        // several slots.
        if (!parts.widget) parts.widget = dynamic_cast<Widget*>(comp);
        if (!parts.collider) parts.collider = dynamic_cast<UiCollider*>(comp);
        if (!parts.scroll) parts.scroll = dynamic_cast<ScrollView*>(comp);
        if (!parts.panel) parts.panel = dynamic_cast<Panel*>(comp);
        if (!parts.canvas) parts.canvas = dynamic_cast<Canvas*>(comp);
    }
    return parts;
}

Vec2 VisibleExtra() { return Canvas::visibleSize() - Canvas::kReferenceSize; }

namespace {

// Canvas shift that keeps a widget at its authored distance from the screen edge it is tied to.
// Stretched widgets stay centred (they grow instead).
bool EdgeShiftX(AnchorX a, float extra, float& shift) {
    switch (a) {
        case AnchorX::None: return false;
        // The extra width is split evenly between both sides: with 80 extra pixels the left edge
        // lies 40 further left and the right edge 40 further right.
        case AnchorX::Left: shift = -extra * 0.5f; return true;
        case AnchorX::Right: shift = extra * 0.5f; return true;
        case AnchorX::Stretch: shift = 0; return true;
    }
    return false;
}

bool EdgeShiftY(AnchorY a, float extra, float& shift) {
    switch (a) {
        case AnchorY::None: return false;
        case AnchorY::Bottom: shift = -extra * 0.5f; return true;
        case AnchorY::Top: shift = extra * 0.5f; return true;
        case AnchorY::Stretch: shift = 0; return true;
    }
    return false;
}

}  // namespace

UiNodeState ComposeNode(const UiNodeState& parent, const Transform& t, const UiNodeParts& parts) {
    UiNodeState s = parent;
    s.xf = parent.xf.Child(t);
    if (parts.widget) {
        const Vec2 extra = VisibleExtra();
        float shift = 0;
        // What the ancestors already moved is subtracted, so an anchored widget under an anchored
        // parent is not moved twice.
        if (EdgeShiftX(parts.widget->anchorX(), extra.x, shift)) {
            // Under a parent shifted by -40, a right-anchored child with shift 40 moves by 80 and
            // ends at a net 40. A child with no anchor skips this and keeps the parent's shift,
            // both in its origin and in anchorShift.
            s.xf.origin.x += shift - parent.anchorShift.x;
            s.anchorShift.x = shift;
        }
        if (EdgeShiftY(parts.widget->anchorY(), extra.y, shift)) {
            s.xf.origin.y += shift - parent.anchorShift.y;
            s.anchorShift.y = shift;
        }
    }
    if (parts.panel) {
        // The panel counts for its own node as well as for those below, so it is applied here,
        // whereas the widget's alpha is left to ChildState.
        s.alpha *= parts.panel->alpha();
        s.depthBase += parts.panel->depth();
    }
    return s;
}

UiNodeState ChildState(const UiNodeState& node, const UiNodeParts& parts) {
    UiNodeState c = node;
    if (parts.widget) {
        c.alpha *= parts.widget->alpha();
        if (parts.scroll) {
            Vec2 lo, hi;
            parts.widget->LocalRect(lo, hi);
            // Clipping is by an axis-aligned rectangle, so a rotated viewport clips to its
            // bounding box. Intersecting with the inherited clip keeps a nested scroll view from
            // showing content outside the outer one.
            const UiRect view = node.xf.Bounds(lo, hi);
            c.clip = node.clipped ? Intersect(node.clip, view) : view;
            c.clipped = true;
        }
    }
    return c;
}

UiNodeState CanvasRootState(const Canvas& canvas) {
    UiNodeState s;
    s.depthBase = canvas.sortingOrder() * Canvas::kSortingStride;
    return s;
}

namespace {

// The state the children of `t` receive, found from the canvas down.
bool ChildrenStateOf(const Transform& t, UiNodeState& out) {
    const GameObject& go = t.gameObject();
    // The recursion ends at the nearest canvas, whose own Transform is not applied: its children
    // start from the identity map.
    if (const Canvas* canvas = go.GetComponent<Canvas>()) {
        out = CanvasRootState(*canvas);
        return true;
    }
    if (!t.parent()) return false;
    UiNodeState above;
    if (!ChildrenStateOf(*t.parent(), above)) return false;
    const UiNodeParts parts = UiNodeParts::Of(go);
    out = ChildState(ComposeNode(above, t, parts), parts);
    return true;
}

}  // namespace

bool ResolveNode(const GameObject& object, UiNodeState& out) {
    const Transform& t = object.transform();
    // A canvas is a root and has no parent state to compose from, so it is not resolved as a node.
    if (!t.parent() || object.GetComponent<Canvas>()) return false;
    UiNodeState above;
    // The parent's state goes into a local, so out is written only on success.
    if (!ChildrenStateOf(*t.parent(), above)) return false;
    out = ComposeNode(above, t, UiNodeParts::Of(object));
    return true;
}

UiRect Intersect(const UiRect& a, const UiRect& b) {
    const Vec2 lo = glm::max(a.center - a.size * 0.5f, b.center - b.size * 0.5f);
    const Vec2 hi = glm::min(a.center + a.size * 0.5f, b.center + b.size * 0.5f);
    // Rectangles that do not overlap give hi below lo on some axis; clamping turns that negative
    // extent into zero.
    const Vec2 size = glm::max(hi - lo, Vec2(0, 0));
    return {(lo + hi) * 0.5f, size};
}

}  // namespace engine
