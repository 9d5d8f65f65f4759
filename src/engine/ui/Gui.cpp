/*
 * Converts window-pixel rectangles into canvas text entries and derives the window size, both from
 * the current Input mapping and without keeping any state between calls.
 */
#include "engine/ui/Gui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/TextMetrics.h"   // LineHeight
#include "engine/render/UiDrawList.h"

namespace engine {

Vec2 Gui::ScreenSize() {
    // The window mapping is centred on the canvas origin: the canvas point opposite the one under
    // the window's top-left corner is under its bottom-right corner.
    const Input& input = Input::Current();
    const Vec2 topLeft = input.WindowToCanvas({0, 0});
    return input.CanvasToWindow(-topLeft);
}

void Gui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    if (text.empty()) return;
    const Input& input = Input::Current();
    const Vec2 a = input.WindowToCanvas({rect.x, rect.y});
    const Vec2 b = input.WindowToCanvas({rect.x + rect.width, rect.y + rect.height});
    // Window y runs down and canvas y runs up, so the mapped corners swap vertically and have to
    // be sorted.
    const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    const float canvasPerPixel = std::fabs(input.WindowToCanvas({0, 1}).y - input.WindowToCanvas({0, 0}).y);

    const float fontSize = style.fontSize * canvasPerPixel;
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    const float blockHeight = float(lines) * LineHeight(fontSize);
    // The anchors are declared row by row in threes: LowerCenter is 7, giving column 1 and row 2.
    const int column = int(style.alignment) % 3;
    const int row = int(style.alignment) / 3;

    UiText& t = UiDrawList::Immediate().AddText();
    if (style.bold) t.text = "[b]";
    t.text += text;
    t.fontSize = fontSize;
    t.rect.center.x = (lo.x + hi.x) * 0.5f;
    t.rect.size = {hi.x - lo.x, blockHeight};
    // The text rect is only as tall as its lines, so the row decides its centre: for a rect from 0
    // to 100 and a 20-high block, that is 90, 50 or 10.
    t.rect.center.y = row == 0 ? hi.y - blockHeight * 0.5f : row == 1 ? (lo.y + hi.y) * 0.5f : lo.y + blockHeight * 0.5f;
    t.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    const Color& c = style.textColor;
    t.color = {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
    t.shadow = style.shadow;
    // Uses the clamped alpha, so the shadow fades with the text: alpha 0.5 gives 0.2.
    t.shadowColor = Color(0, 0, 0, 0.4f * t.color.a);
    t.shadowOffset = {0, -3};
}

}  // namespace engine
