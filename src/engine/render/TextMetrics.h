#pragma once
// Text measurement on the canvas, without a window or a GPU. The same layout the renderer uses
// to place glyphs: DejaVu Sans (DejaVu Sans Bold for "[b]" runs and bold labels), with WenQuanYi
// Micro Hei taking over glyph by glyph for anything DejaVu lacks (Chinese). Fonts are found
// through fontconfig and opened on first use. All sizes are canvas pixels; `fontSize` is the
// font's em size in canvas pixels (UiText::fontSize). Main thread only.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Math.h"   // Vec2

namespace engine {

/// Width and height in canvas pixels of `utf8` set at `fontSize`. "[b]" and "[/b]" switch bold
/// on and off (the tags themselves take no room); "\n" starts a new line. The width is that of the
/// widest line; the height is the line count times LineHeight. Empty text measures (0, 0).
/// When no font can be found the result is an estimate (0.6 em per character) and an error is
/// logged once.
Vec2 MeasureText(std::string_view utf8, float fontSize, bool bold = false);

/// Starts finding the fonts and reading the Latin ones (and the Chinese one when `withCjk`, for a
/// Chinese interface) on a thread of its own, so that the first text measured or drawn does not
/// wait for fontconfig and the disk; that first use joins it. Optional: without it the fonts
/// open on first use.
void PreloadFonts(bool withCjk);

/// Asks for the glyphs of a text likely to be shown soon (the label of a panel not open yet) to
/// be drawn ahead on the renderer's glyph workers, so that the frame first showing it only
/// copies them. `utf8` as a label prints it ("[b]" tags, line breaks), `fontSize` in canvas
/// pixels before scale, `shadow` when it is drawn with its soft shadow. Callable before the
/// renderer exists: requests wait until it has drawn its first frame and are handed on a few a
/// frame. Without a renderer that draws, nothing comes of them (at most kMaxTextPrefetches
/// wait; later ones are dropped).
void PrefetchText(std::string utf8, float fontSize, bool shadow);
inline constexpr std::size_t kMaxTextPrefetches = 256;

/// Distance in canvas pixels from one baseline to the next at `fontSize`.
float LineHeight(float fontSize);

/// Removes "[b]" and "[/b]" tags (what a player reads), for logs and the automation state.
std::string StripTextTags(std::string_view utf8);

}  // namespace engine
