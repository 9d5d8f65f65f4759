#pragma once
// Private to the UI toolkit: how a UI object's place on the canvas is worked out from the
// Transform chain under its Canvas. Shared by the UI system's traversal (drawing, hit testing)
// and by the look-ups that resolve one object on demand (automation, scroll views), so that both
// give the same answer. Main thread only.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"   // UiRect

namespace engine {

class Transform;
class GameObject;
class Widget;
class UiCollider;
class ScrollView;
class Panel;
class Canvas;

/// A 2D affine map from a node's local space to canvas pixels: the image of the local origin and
/// of the local x and y unit vectors. Handles translation, rotation (a 3D rotation is projected
/// onto the canvas plane) and non-uniform scale.
struct CanvasXform {
    Vec2 origin{0, 0};
    Vec2 axisX{1, 0};
    Vec2 axisY{0, 1};

    Vec2 Apply(Vec2 local) const { return origin + axisX * local.x + axisY * local.y; }
    Vec2 ApplyVector(Vec2 v) const { return axisX * v.x + axisY * v.y; }
    /// Local point of a canvas point; false when the map is degenerate (a zero scale).
    bool Inverse(Vec2 canvas, Vec2& local) const;
    /// Local vector of a canvas vector; zero when degenerate.
    Vec2 InverseVector(Vec2 canvas) const;
    /// The map of a child whose Transform is `t` (local position, rotation, scale; z ignored).
    CanvasXform Child(const Transform& t) const;
    /// Counter-clockwise rotation of the local x axis on the canvas, degrees.
    float RotationDegrees() const;
    /// Lengths of the mapped axes (the scale on the canvas).
    Vec2 Scale() const { return {glm::length(axisX), glm::length(axisY)}; }
    /// Axis-aligned canvas rectangle that holds the local rectangle [lo, hi].
    UiRect Bounds(Vec2 lo, Vec2 hi) const;
};

/// The UI components of one object, looked up once per visit.
struct UiNodeParts {
    Widget* widget = nullptr;
    UiCollider* collider = nullptr;
    ScrollView* scroll = nullptr;
    Panel* panel = nullptr;
    Canvas* canvas = nullptr;   ///< a nested canvas: the root of a tree of its own
    static UiNodeParts Of(const GameObject& object);
};

/// What a node inherits from the nodes above it.
struct UiNodeState {
    CanvasXform xf;              ///< the node's local space to canvas pixels
    Vec2 anchorShift{0, 0};      ///< canvas translation that anchors above have applied
    float alpha = 1;             ///< product of the alphas above (and the node's own panel)
    int depthBase = 0;           ///< canvas sorting offset plus panel depths above
    bool clipped = false;
    UiRect clip;                 ///< canvas rectangle children are clipped to, when clipped
};

/// Extra canvas pixels the window shows beyond 720 × 1280 (either may be negative).
Vec2 VisibleExtra();

/// State of the node whose Transform is `t`, given its parent's state: its map to the canvas
/// (with its anchor shift) and the panel it may carry.
UiNodeState ComposeNode(const UiNodeState& parent, const Transform& t, const UiNodeParts& parts);
/// What `node` passes on to its children: its widget's alpha and a scroll view's clipping.
UiNodeState ChildState(const UiNodeState& node, const UiNodeParts& parts);
/// The state a canvas root hands its children.
UiNodeState CanvasRootState(const Canvas& canvas);

/// Resolves one object under a canvas from the top down. False (and `out` untouched) when the
/// object is not under a Canvas.
bool ResolveNode(const GameObject& object, UiNodeState& out);

/// Intersection of two canvas rectangles (empty size when they do not overlap).
UiRect Intersect(const UiRect& a, const UiRect& b);

}  // namespace engine
