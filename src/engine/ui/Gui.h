#pragma once
// Gui: immediate-mode drawing for OnGUI. Each call appends to UiDrawList::Immediate(), which the
// renderer clears before calling OnGUI and draws above everything else. Rectangles are screen
// (window) pixels with the origin at the top-left, +y down, as OnGUI code measures the screen;
// they are mapped onto the canvas through the current window mapping. Main thread only, from
// OnGUI.
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

/// A rectangle in window pixels: top-left corner and size.
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// Where text sits in its rectangle.
enum class GuiAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct GuiStyle {
    float fontSize = 20;                  ///< window pixels
    Color textColor{1, 1, 1, 1};          ///< channels above 1 act as 1
    GuiAnchor alignment = GuiAnchor::UpperLeft;
    bool bold = false;
    bool shadow = false;
};

namespace Gui {
/// Draws `text` ("[b]" tags and "\n" allowed) in `rect`, placed by the style's alignment.
void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style = {});
/// Window size in pixels, as OnGUI code lays out against it.
Vec2 ScreenSize();
}  // namespace Gui

}  // namespace engine
