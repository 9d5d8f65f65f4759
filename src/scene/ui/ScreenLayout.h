#pragma once
// ScreenLayout: a screen described as data (assets/ui/*.json): the tree of UI objects under the
// canvas with their widgets, anchors, positions, sizes, sprites, terms, font sizes, palette
// colours, tweens, hit areas, grids and which objects are panels. Buttons name their handler;
// code binds behaviour by handler name (engine::UiActions) and finds components by object name.
// assets/ui/README.md is the format's reference: every key, its unit and its default.
//
// Reading is bounded (file size, nesting depth, object count, repeat count, text lengths,
// number ranges) and strict: an unknown key, a value of the wrong kind or out of range is an
// error naming the file and the JSON path of the value ("hud.json: objects[0].children[2]
// .label.fontSize: must be a number from 1 to 512"). Colours and curves may be named from the
// theme (assets/ui/theme.json), which is resolved while reading, so a parsed layout stands
// alone. Units: canvas pixels (720 x 1280, origin at the centre, +y up), degrees, seconds.
// Main thread only; the parsed values are plain data and may be read from any thread.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"          // TweenStyle
#include "engine/render/UiDrawList.h"   // TextAlign, UiFill
#include "engine/storage/Result.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Sprite.h"           // SpriteType
#include "engine/ui/Widget.h"           // AnchorX, AnchorY

namespace scene::ui {

/// Limits of the reader. A file or a value beyond them is refused with an error.
struct LayoutLimits {
    std::size_t maxBytes = 512 * 1024;   ///< size of one file
    int maxDepth = 24;                   ///< nesting of JSON arrays and objects in one file
    int maxObjects = 2000;               ///< objects in one screen, repeats counted
    int maxRepeat = 100;                 ///< copies one repeat may make
    std::size_t maxText = 256;           ///< bytes of a name, text, term or handler name
};

/// Named colours, easing curves and sizes shared by every screen (assets/ui/theme.json).
struct Theme {
    std::map<std::string, engine::Color, std::less<>> colors;
    std::map<std::string, engine::AnimationCurve, std::less<>> curves;
    /// Named lengths in canvas pixels, 0 to 1000 (the keyboard focus ring's thickness and gap).
    std::map<std::string, float, std::less<>> sizes;

    /// The size named `name`, or `fallback` when the theme has none.
    float Size(std::string_view name, float fallback) const;

    /// The colour named `name`; asserts that it exists (code names only colours the theme has,
    /// and the game checks them at start with Require).
    engine::Color Color(std::string_view name) const;
    /// An error naming the first of `names` that the theme lacks; success when it has them all.
    engine::Result<void> Require(std::initializer_list<std::string_view> names) const;
};

enum class TweenKind { Position, Rotation, Scale, Color, Fill, Letters };

/// One tween component of an object.
struct TweenSpec {
    TweenKind kind = TweenKind::Position;
    engine::Vec3 from{0, 0, 0}, to{0, 0, 0};          ///< position (px), rotation (deg), scale
    engine::Color fromColor{1, 1, 1, 1}, toColor{1, 1, 1, 1};
    float fromFill = 0, toFill = 1;
    std::string text;                                  ///< letters: the text to reveal ("" the label's)
    float duration = 1;                                ///< seconds
    float delay = 0;                                   ///< seconds
    engine::TweenStyle style = engine::TweenStyle::Once;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear();
    bool realTime = false;                             ///< runs on real time (ignores the time scale)
    bool play = false;                                 ///< enabled when built; otherwise code starts it
};

struct LabelSpec {
    std::string text;
    std::string term;             ///< localization term; when set it gives the text
    float fontSize = 32;          ///< canvas pixels
    bool bold = false;
    engine::TextAlign align = engine::TextAlign::Center;
    bool outline = false;
    std::optional<engine::Color> outlineColor;
    bool shadow = true;
    float maxWidth = 0;           ///< wrap width, canvas pixels; 0 does not wrap
};

struct SpriteSpec {
    std::string name;             ///< atlas sprite
    engine::SpriteType type = engine::SpriteType::Simple;
    engine::UiFill fill = engine::UiFill::Radial360;
    float fillAmount = 1;
};

struct HitSpec {
    engine::Vec2 size{0, 0};      ///< (0, 0): the widget's rectangle
    engine::Vec2 center{0, 0};
};

struct GridSpec {
    engine::Vec2 cell{100, 100};
    int perLine = 0;
    engine::Grid::Arrangement arrangement = engine::Grid::Arrangement::Horizontal;
    engine::Vec2 pivot{0, 1};
    bool hideInactive = false;
};

enum class WidgetKind { None, Rect, Label, Sprite, Picture };

/// One object of a screen and the components it carries.
struct LayoutNode {
    std::string name;
    std::string path;                        ///< JSON path in its file, for messages
    engine::Vec3 pos{0, 0, 0};               ///< local position, canvas pixels
    float rotation = 0;                      ///< degrees about the canvas normal, counter-clockwise
    engine::Vec3 scale{1, 1, 1};
    bool active = true;
    std::optional<int> panel;                ///< the object is a panel of this depth
    WidgetKind widget = WidgetKind::None;
    std::optional<engine::Vec2> size;        ///< widget size, canvas pixels before scale
    engine::Vec2 pivot{0.5f, 0.5f};
    int depth = 0;
    engine::Color color{1, 1, 1, 1};
    engine::AnchorX anchorX = engine::AnchorX::None;
    engine::AnchorY anchorY = engine::AnchorY::None;
    LabelSpec label;
    SpriteSpec sprite;
    std::optional<HitSpec> hit;
    std::string button;                      ///< handler name; "" for no button
    std::optional<GridSpec> grid;
    float fitWidth = 0;                      ///< >0: the label is scaled down to stay this wide
    std::vector<TweenSpec> tweens;
    std::vector<LayoutNode> children;
};

/// One screen file: the objects it puts under its parent (the canvas), in drawing order.
struct ScreenLayout {
    std::string file;                        ///< the file's name, for messages
    std::vector<LayoutNode> objects;

    /// The first object named `name`, depth first; nullptr when there is none.
    const LayoutNode* Find(std::string_view name) const;
};

/// Reads a theme from JSON text. `file` names it in errors.
engine::Result<Theme> ParseTheme(std::string_view text, const std::string& file,
                                 const LayoutLimits& limits = {});
engine::Result<Theme> LoadTheme(const std::filesystem::path& file, const LayoutLimits& limits = {});

/// Reads a screen from JSON text, resolving colour and curve names through `theme`.
engine::Result<ScreenLayout> ParseScreenLayout(std::string_view text, const std::string& file, const Theme& theme,
                                               const LayoutLimits& limits = {});
engine::Result<ScreenLayout> LoadScreenLayout(const std::filesystem::path& file, const Theme& theme,
                                              const LayoutLimits& limits = {});

}  // namespace scene::ui
