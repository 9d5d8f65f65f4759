#pragma once
// Keyboard focus among buttons: which button Tab, Shift+Tab or an arrow key moves the focus to.
// A plain rule on the buttons' canvas centres (virtual canvas pixels, +y up), so that the order
// can be tested without a scene. UiSystem applies it to the buttons a click could press now.
#include <cstddef>
#include <span>

#include "engine/core/Math.h"   // Vec2

namespace engine {

/// A step of the focus: through reading order (Next, Previous) or toward a direction.
enum class FocusMove { Next, Previous, Left, Right, Up, Down };

/// Index into `centers` of the button the focus goes to from `from` (-1 when nothing has focus).
/// Next and Previous walk reading order, top to bottom then left to right, wrapping round; from
/// no focus Next starts at the first button and Previous at the last. An arrow picks, among the
/// buttons whose centres lie beyond the current one in that direction, those within 45 degrees
/// of it if there are any, and of those the nearest by distance along the direction plus twice
/// the sideways offset (so a button straight ahead beats a closer one off to the side); from no
/// focus it starts at the first button in reading order. Returns `from` when no button lies that
/// way, and -1 when `centers` is empty.
int ChooseFocus(std::span<const Vec2> centers, int from, FocusMove move);

}  // namespace engine
