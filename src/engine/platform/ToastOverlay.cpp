/*
 * Emits a pill quad and a text item with the same centre and opacity while a toast is visible,
 * keeping nothing between calls because the fade follows from the toast's age.
 */
#include "engine/platform/ToastOverlay.h"

#include <algorithm>
#include <limits>

#include "engine/platform/PlatformServices.h"
#include "engine/render/StandardSprites.h"
#include "engine/render/TextMetrics.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Looks, in canvas pixels and seconds (LOOK.md: "a rounded dark pill near the bottom, white
// text, about two seconds").
constexpr float kFontSize = 32;
constexpr float kPaddingX = 40;
constexpr float kHeight = 80;
constexpr float kMaxTextWidth = 600;
constexpr float kBottomMargin = 180;   // from the bottom edge of the visible canvas to the pill's centre
constexpr float kFadeSeconds = 0.15f;
constexpr Color kPillColor{0.1f, 0.1f, 0.12f, 0.85f};
// Half the maximum leaves room for the text's kDepth + 1 without overflow.
constexpr int kDepth = std::numeric_limits<int>::max() / 2;
}  // namespace

void ToastOverlay::BuildUi(UiDrawList& out) {
    const ToastRecord* toast = services_.VisibleToast();
    if (!toast) return;
    const float age = float(services_.Now() - toast->shownAt);
    const float remaining = float(PlatformServices::kToastSeconds) - age;
    // The nearer end of the toast's life sets the opacity: 0.075 s from either end gives 0.5.
    const float alpha = std::clamp(std::min(age, remaining) / kFadeSeconds, 0.0f, 1.0f);

    const Vec2 textSize = MeasureText(toast->text, kFontSize);
    // The cap applies before padding: text measuring 900 gives a pill 600 + 80 = 680 wide.
    const float width = std::min(textSize.x, kMaxTextWidth) + 2 * kPaddingX;
    const float height = std::max(kHeight, textSize.y + 24);
    // Canvas y is 0 at mid-height: a visible height of 1920 gives -960 + 180 = -780.
    const Vec2 center{0, -Canvas::visibleSize().y * 0.5f + kBottomMargin};

    UiQuad pill;
    pill.sprite = Sprites::kPill;
    pill.sliced = true;
    pill.rect = {center, {width, height}};
    pill.color = kPillColor;
    pill.color.a *= alpha;
    pill.depth = kDepth;
    out.quads.push_back(pill);

    UiText text;
    text.text = toast->text;
    text.rect = {center, {width - 2 * kPaddingX, height}};
    text.fontSize = kFontSize;
    text.color = Color(1, 1, 1, alpha);
    text.align = TextAlign::Center;
    text.depth = kDepth + 1;
    out.texts.push_back(text);
}

}  // namespace engine
