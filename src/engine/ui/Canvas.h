#pragma once
// Canvas: marks the root of a UI tree. Every GameObject below it is a UI object whose Transform
// local position is in virtual canvas pixels: the canvas is 720 × 1280, origin at its centre,
// +x right, +y up (z unused); local scale scales the object and everything under it; rotation
// about z turns it. The canvas is scaled to the window keeping its aspect, so a window of another
// aspect shows more canvas on one axis (see visibleSize); anchored widgets (Widget.h) keep their
// distance to the screen edges. The Canvas object's own Transform is not applied.
//
// A Canvas registers with the scene's UiSystem while it is active and enabled; the UiSystem draws
// and hit-tests the active canvases. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas : public Component {
public:
    /// Size of the virtual canvas the UI is authored for, canvas pixels.
    static constexpr Vec2 kReferenceSize{720.0f, 1280.0f};
    /// Depth distance between canvases of neighbouring sorting orders.
    static constexpr int kSortingStride = 1 << 20;

    /// Which canvas draws above which: widget depths of a canvas are offset by
    /// sortingOrder × kSortingStride. Default 0; set it before the canvas is enabled.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// The part of the canvas the window shows, canvas pixels, centred on the origin: 720 × 1280
    /// for a 9:16 window, wider or taller for other aspects. Follows the window mapping of the
    /// current Input (Input::SetCanvasMapping); refreshed by the UiSystem every frame.
    static Vec2 visibleSize();
    /// Re-reads the window mapping of Input::Current() into visibleSize.
    static void RefreshVisibleSize();

    /// Registers with the scene's UiSystem (one added later adopts the canvas).
    void OnEnable() override;
    /// Unregisters: an inactive or disabled canvas is neither drawn nor pressed.
    void OnDisable() override;

private:
    int sortingOrder_ = 0;
};

}  // namespace engine
