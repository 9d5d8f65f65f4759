#pragma once
// Widget: a rectangle on the canvas. The base of everything the UI draws (Label, Sprite,
// Texture) and usable on its own as an invisible rectangle (a scroll view's viewport, a hit area
// without a picture). One widget per GameObject.
//
//   size    width and height in canvas pixels before the object's scale
//   pivot   the point of the rectangle at the object's origin: (0, 0) bottom-left, (0.5, 0.5)
//           centre (default), (1, 1) top-right
//   depth   draw order: higher depths draw on top and take pointer presses first; equal depths
//           go by hierarchy order (later siblings on top). Panels above add their depth.
//   color   tint; its alpha multiplies down the hierarchy, so a widget's final alpha is its
//           own times that of every widget and panel above it
//   anchor  ties the widget to screen edges: its position is authored on the 720 × 1280
//           reference canvas, and when the window shows more or less canvas an anchored widget
//           moves so that it keeps its distance to that edge; Stretch grows its size instead
//
// Colour tweens act on `color` (IColorTarget). Buttons add a state tint on top of it, so game
// code may set the colour (a "not enough coins" grey) while a button reacts to presses.
// Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TweenTargets.h"   // IColorTarget
#include "engine/render/UiDrawList.h"   // UiRect, UiDrawList

namespace engine {

struct UiNodeState;

enum class AnchorX { None, Left, Right, Stretch };
enum class AnchorY { None, Bottom, Top, Stretch };

class Widget : public Component, public IColorTarget {
public:
    Widget() = default;
    /// A widget of `size` canvas pixels.
    explicit Widget(Vec2 size) { SetSize(size); }

    /// Size in canvas pixels before scale. Labels that size themselves report their text's size
    /// (and ignore SetSize). Negative sizes become 0.
    Vec2 size() const;
    void SetSize(Vec2 size);
    float width() const { return size().x; }
    float height() const { return size().y; }

    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }

    int depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }

    Color color() const override { return color_; }
    void SetColor(const Color& color) override { color_ = color; }
    float alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }

    AnchorX anchorX() const { return anchorX_; }
    AnchorY anchorY() const { return anchorY_; }
    void SetAnchor(AnchorX x, AnchorY y) { anchorX_ = x; anchorY_ = y; }

    /// Size after stretch anchors are applied for the current window, canvas pixels before scale.
    Vec2 layoutSize() const;
    /// The widget's rectangle in its own local space: [lo, hi] (pivot at the origin).
    void LocalRect(Vec2& lo, Vec2& hi) const;

    /// Multiplier on `color` set by a Button for its pressed, hover and disabled looks (white
    /// when no button drives it). Not part of the colour that tweens see.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(const Color& tint) { stateTint_ = tint; }

    /// Where the widget is on the canvas: the axis-aligned bounds of its rectangle after every
    /// transform and anchor above it (canvas pixels). A zero rect when it is not under a Canvas.
    UiRect canvasRect() const;

    /// Appends what the widget draws for one frame. `node` is the widget's resolved state
    /// (its map to the canvas, inherited alpha, depth offset, clipping). The base draws nothing.
    virtual void Emit(const UiNodeState& node, UiDrawList& out) const;

protected:
    /// Brings `size_` up to date before it is read (labels measure their text here).
    virtual void UpdateGeometry() const {}
    /// Colour to draw with: color × state tint, alpha × the alpha inherited from above.
    Color DrawColor(const UiNodeState& node) const;
    /// Final depth: the inherited depth offset plus depth.
    int DrawDepth(const UiNodeState& node) const;

    mutable Vec2 size_{100, 100};

private:
    Vec2 pivot_{0.5f, 0.5f};
    int depth_ = 0;
    Color color_{1, 1, 1, 1};
    Color stateTint_{1, 1, 1, 1};
    AnchorX anchorX_ = AnchorX::None;
    AnchorY anchorY_ = AnchorY::None;
};

}  // namespace engine
