#pragma once
// The UI's frame, as plain data: what the UI toolkit hands the renderer. Coordinates are virtual
// canvas pixels (720 × 1280 portrait, origin at the centre, +x right, +y up); the renderer maps
// the canvas onto the window. Items are drawn in ascending depth, then in submission order.
// Built and consumed on the main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"   // Vec2, Color

namespace engine {

/// An axis-aligned rectangle in canvas pixels: centre and full size.
struct UiRect {
    Vec2 center{0, 0};
    Vec2 size{0, 0};
    bool Contains(const Vec2& p) const {
        return p.x >= center.x - size.x * 0.5f && p.x <= center.x + size.x * 0.5f &&
               p.y >= center.y - size.y * 0.5f && p.y <= center.y + size.y * 0.5f;
    }
};

enum class UiFill { None, Horizontal, Vertical, Radial360 };
enum class TextAlign { Left, Center, Right };

/// A sprite from the atlas (by name) or a picture (by texture id), tinted.
struct UiQuad {
    std::string sprite;            ///< atlas sprite name; empty when `texture` is used
    std::uint32_t texture = 0;     ///< picture id from the renderer's picture store (0 = none)
    UiRect rect;
    float rotationDegrees = 0;     ///< about the rect centre, counter-clockwise
    Color color;
    UiFill fill = UiFill::None;
    float fillAmount = 1;          ///< 0..1; radial fills clockwise from 12 o'clock
    bool sliced = false;           ///< nine-slice the sprite's border instead of stretching it
    bool clip = false;             ///< clip to `clipRect` (scroll views)
    UiRect clipRect;
    int depth = 0;
};

/// A line or block of text. "[b]...[/b]" marks bold runs; "\n" breaks lines.
struct UiText {
    std::string text;              ///< UTF-8
    UiRect rect;                   ///< the box the text is aligned in
    float fontSize = 32;           ///< pixel height of a line on the canvas
    /// The scale the text's transform applies (included in fontSize). Text drawn at another
    /// scale than 1 is usually being animated to 1 (a panel popping in); the renderer prepares
    /// the sizes in between.
    float scale = 1;
    Color color;
    TextAlign align = TextAlign::Center;
    bool shadow = false;
    Color shadowColor = Color(0, 0, 0, 0.45f);
    Vec2 shadowOffset{2, -3};
    bool outline = false;
    Color outlineColor = Color(0, 0, 0, 1);
    float rotationDegrees = 0;
    bool clip = false;
    UiRect clipRect;
    int depth = 0;
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    std::vector<UiText> texts;
    /// Empties both lists. The storage of their sprite names and texts is kept for the items
    /// AddQuad and AddText append next, each getting the storage of the item that stood in its
    /// place: a list refilled alike every frame that way allocates nothing.
    void Clear();
    /// Appends a default quad (or text) that reuses storage kept by Clear; fill in its members.
    UiQuad& AddQuad();
    UiText& AddText();

    /// The list OnGUI code draws into: the renderer clears it before Scene::CallOnGUI and draws
    /// it on top of everything afterwards.
    static UiDrawList& Immediate();

private:
    // Storage kept by the last Clear, the next item's last: the string of item i of the list
    // cleared is at size() - 1 - i until taken.
    std::vector<std::string> spareSprites_;
    std::vector<std::string> spareTexts_;
};

/// Something that draws UI (the UI toolkit's canvas). The renderer, real or null, asks each
/// registered provider for its items every frame after drawing the world, in registration order,
/// all into one list it has cleared; providers that append with AddQuad and AddText reuse what
/// they appended the frame before.
class IUiProvider {
public:
    virtual ~IUiProvider() = default;
    virtual void BuildUi(UiDrawList& out) = 0;
};

}  // namespace engine
