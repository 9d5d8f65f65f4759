/*
 * Reads theme and screen layout files into plain structs, refusing a bad file with a message that
 * says where the fault is. Text passes a size limit and a nesting limit before it is parsed; a
 * Reader then walks the JSON. After a fault the Reader goes on with fallback values and keeps the
 * first message, so its results count only once failed() has been tested, which both parse
 * functions do at the end. A theme has to be read first, because a layout's colour and curve names
 * are looked up in it. Repeated objects are expanded during reading.
 */
#include "scene/ui/ScreenLayout.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <system_error>

#include "engine/storage/Files.h"
#include "engine/storage/Json.h"

namespace scene::ui {

using engine::JsonValue;

namespace {

/// Deepest nesting of arrays and objects in a JSON text, strings skipped. Checked before the
/// text is parsed, so that a hostile file cannot drive the parser's recursion.
int NestingDepth(std::string_view text) {
    // Counts openers minus closers and keeps the highest value: {"a":[{}]} gives 3. Surplus
    // closers can take the count below zero; matching brackets up is left to the parser.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        // Inside a string, brackets do not count. The character after a backslash is passed over,
        // so in "a\"[" the inner quote does not end the string and the bracket stays text.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

engine::Result<JsonValue> ParseBounded(std::string_view text, const std::string& file, const LayoutLimits& limits) {
    // Repeats the limit that ReadBounded puts on files, because the parse functions also take text
    // straight from a caller.
    if (text.size() > limits.maxBytes)
        return engine::Result<JsonValue>::Fail(file + ": larger than " + std::to_string(limits.maxBytes) + " bytes");
    // JSON levels are counted here, not objects. A child costs two of them, its list and itself: a
    // top-level object opens level 3 (root, list, object), its child level 5.
    if (NestingDepth(text) > limits.maxDepth)
        return engine::Result<JsonValue>::Fail(file + ": nested deeper than " + std::to_string(limits.maxDepth) +
                                               " levels");
    // The JSON reader may throw on input it cannot represent (a number out of range); a layout
    // file is outside input, so that is reported like any other fault of the file.
    std::optional<engine::Result<JsonValue>> parsedOrThrown;
    try {
        parsedOrThrown.emplace(JsonValue::Parse(text));
    } catch (const std::exception& e) {
        return engine::Result<JsonValue>::Fail(file + ": not readable JSON (" + e.what() + ")");
    }
    engine::Result<JsonValue>& parsed = *parsedOrThrown;
    if (!parsed) return engine::Result<JsonValue>::Fail(file + ": " + parsed.error());
    if (!parsed->IsObject()) return engine::Result<JsonValue>::Fail(file + ": must be a JSON object");
    return parsed;
}

engine::Result<std::string> ReadBounded(const std::filesystem::path& file, const LayoutLimits& limits) {
    std::error_code ec;
    // The error_code overload reports a missing file instead of throwing, and the size is tested
    // before the contents are read into memory.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return engine::Result<std::string>::Fail(file.string() + ": cannot be read (" + ec.message() + ")");
    if (size > limits.maxBytes)
        return engine::Result<std::string>::Fail(file.filename().string() + ": larger than " +
                                                 std::to_string(limits.maxBytes) + " bytes");
    return engine::Files::ReadAllText(file);
}

/// Reads values and keeps the first error, naming the file and the JSON path of the value.
struct Reader {
    // Holds references to the file name and limits, so those must outlive the Reader. `theme` is
    // null while a theme itself is being read, when there are no names to look up yet.
    Reader(const std::string& file_, const Theme* theme_, const LayoutLimits& limits_)
        : file(file_), theme(theme_), limits(limits_) {}
    const std::string& file;
    const Theme* theme;
    const LayoutLimits& limits;
    std::string error;
    int objects = 0;

    bool failed() const { return !error.empty(); }
    void Fail(const std::string& path, const std::string& what) {
        // Later faults are dropped, so callers can go on after a failure without hiding its cause.
        // The message is never empty, which is what failed() relies on.
        if (error.empty()) error = file + ": " + path + ": " + what;
    }

    /// Every key of `object` must be one of `known`.
    bool Keys(const JsonValue& object, const std::string& path, std::initializer_list<std::string_view> known) {
        if (!object.IsObject()) {
            Fail(path, "must be an object");
            return false;
        }
        // A misspelt key becomes an error instead of being ignored. Absent keys pass: the callers
        // test with Has, or let the value's own reader refuse a missing one.
        for (const std::string& key : object.Keys()) {
            bool ok = false;
            for (std::string_view k : known) ok = ok || k == key;
            if (!ok) {
                Fail(path, "unknown key \"" + key + "\"");
                return false;
            }
        }
        return true;
    }
    float Number(const JsonValue& v, const std::string& path, float lo, float hi) {
        // The range is tested in double, before narrowing to float. On failure the result is 0
        // when the range spans it, otherwise the low end: -100 to 100 gives 0, 1 to 512 gives 1.
        if (!v.IsNumber() || !std::isfinite(v.AsDouble()) || v.AsDouble() < lo || v.AsDouble() > hi) {
            Fail(path, "must be a number from " + Short(lo) + " to " + Short(hi));
            return lo < 0 && hi > 0 ? 0 : lo;
        }
        return v.AsFloat();
    }
    int Integer(const JsonValue& v, const std::string& path, int lo, int hi) {
        // Tested in 64 bits before narrowing, so 4294967297 is refused where a 32-bit int would
        // wrap it to 1.
        if (!v.IsInteger() || v.AsInt64() < lo || v.AsInt64() > hi) {
            Fail(path, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return lo;
        }
        return v.AsInt();
    }
    bool Bool(const JsonValue& v, const std::string& path) {
        if (!v.IsBool()) Fail(path, "must be true or false");
        return v.AsBool();
    }
    std::string Text(const JsonValue& v, const std::string& path, bool allowEmpty = true) {
        if (!v.IsString()) {
            Fail(path, "must be a text");
            return {};
        }
        std::string s = v.AsString();
        // The limit is in bytes: in UTF-8 an accented letter takes at least two. A text that is
        // too long is still returned, but the recorded error rejects the file.
        if (s.size() > limits.maxText) Fail(path, "is longer than " + std::to_string(limits.maxText) + " bytes");
        if (!allowEmpty && s.empty()) Fail(path, "must not be empty");
        return s;
    }
    /// One of `choices` (by index).
    int Choice(const JsonValue& v, const std::string& path, std::initializer_list<std::string_view> choices) {
        // Callers cast the returned index to an enum, so the order of `choices` has to match the
        // enum's values; "sliced" in simple, sliced, filled gives 1. A value that is not a string
        // matches none of them.
        const std::string s = v.IsString() ? v.AsString() : std::string();
        int i = 0;
        std::string list;
        for (std::string_view c : choices) {
            if (c == s) return i;
            list += (i++ ? ", " : "") + std::string(c);
        }
        Fail(path, "must be one of " + list);
        return 0;
    }
    /// [x, y] or [x, y, z]; `z` when only two are given.
    engine::Vec3 Vector(const JsonValue& v, const std::string& path, float z, float limit = 100000) {
        // `z` lets a flat pair suit its use: 0 for positions, 1 for scales, so a scale of [2, 3]
        // becomes (2, 3, 1).
        if (!v.IsArray() || v.size() < 2 || v.size() > 3) {
            Fail(path, "must be [x, y] or [x, y, z]");
            return {0, 0, z};
        }
        // Braces fix the order of evaluation from left to right, so with two bad components the
        // error names the first.
        engine::Vec3 out{Number(v[0], path + "[0]", -limit, limit), Number(v[1], path + "[1]", -limit, limit), z};
        if (v.size() == 3) out.z = Number(v[2], path + "[2]", -limit, limit);
        return out;
    }
    engine::Vec2 Pair(const JsonValue& v, const std::string& path, float lo, float hi) {
        if (!v.IsArray() || v.size() != 2) {
            Fail(path, "must be [x, y]");
            return {0, 0};
        }
        return {Number(v[0], path + "[0]", lo, hi), Number(v[1], path + "[1]", lo, hi)};
    }
    /// "#rrggbb", "#rrggbbaa", a theme colour's name, or [r, g, b] / [r, g, b, a] with channels 0..1.
    engine::Color Colour(const JsonValue& v, const std::string& path) {
        if (v.IsArray()) {
            if (v.size() < 3 || v.size() > 4) {
                Fail(path, "must be [r, g, b] or [r, g, b, a] with channels from 0 to 1");
                return {};
            }
            engine::Color c{Number(v[0], path + "[0]", 0, 1), Number(v[1], path + "[1]", 0, 1),
                            Number(v[2], path + "[2]", 0, 1), 1};
            if (v.size() == 4) c.a = Number(v[3], path + "[3]", 0, 1);
            return c;
        }
        const std::string s = v.IsString() ? v.AsString() : std::string();
        if (!s.empty() && s[0] == '#') {
            char* end = nullptr;
            const unsigned long value = std::strtoul(s.c_str() + 1, &end, 16);
            // Both the length and the end pointer must fit: `end` stops at the first character
            // that is not a hex digit. "#ff800080" splits into 255, 128, 0 and alpha 128; other
            // lengths fall through to the general message below.
            if ((s.size() == 7 || s.size() == 9) && end == s.c_str() + s.size()) {
                if (s.size() == 7) return engine::Color::Hex(unsigned(value));
                return engine::Color::Bytes(int((value >> 24) & 0xff), int((value >> 16) & 0xff),
                                            int((value >> 8) & 0xff), int(value & 0xff));
            }
        } else if (theme && !s.empty()) {
            if (const auto it = theme->colors.find(s); it != theme->colors.end()) return it->second;
            Fail(path, "names no colour of the theme: \"" + s + "\"");
            return {};
        }
        Fail(path, "must be a colour: \"#rrggbb\", \"#rrggbbaa\", a theme colour or [r, g, b, a]");
        return {};
    }
    /// "linear", "easeInOut", a theme curve's name, or a list of [time, value, inTangent, outTangent].
    engine::AnimationCurve Curve(const JsonValue& v, const std::string& path) {
        if (v.IsString()) {
            const std::string s = v.AsString();
            // The built-in names come first, so a theme curve called "linear" would not be
            // reached.
            if (s == "linear") return engine::AnimationCurve::Linear();
            if (s == "easeInOut") return engine::AnimationCurve::EaseInOut();
            if (theme)
                if (const auto it = theme->curves.find(s); it != theme->curves.end()) return it->second;
            Fail(path, "names no curve: \"" + s + "\"");
            return engine::AnimationCurve::Linear();
        }
        if (!v.IsArray() || v.size() < 2 || v.size() > 32) {
            Fail(path, "must be a curve name or a list of 2 to 32 keys [time, value, inTangent, outTangent]");
            return engine::AnimationCurve::Linear();
        }
        std::vector<engine::Keyframe> keys;
        // Starts below the lowest allowed time, so a first key at 0 passes; after that, equal
        // times are refused as well as falling ones.
        float last = -1;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            const JsonValue k = v[i];
            if (!k.IsArray() || k.size() != 4) {
                Fail(at, "must be [time, value, inTangent, outTangent]");
                return engine::AnimationCurve::Linear();
            }
            engine::Keyframe key{Number(k[0], at + "[0]", 0, 1), Number(k[1], at + "[1]", -100, 100),
                                 Number(k[2], at + "[2]", -1000, 1000), Number(k[3], at + "[3]", -1000, 1000)};
            if (key.time <= last) Fail(at + "[0]", "key times must rise");
            last = key.time;
            keys.push_back(key);
        }
        return engine::AnimationCurve(std::move(keys));
    }

    static std::string Short(float f) {
        // to_string writes six decimals, so trailing zeros go first and then the point: 0.500000
        // becomes 0.5 and 100000.000000 becomes 100000. Stopping at the point keeps the zeros of a
        // whole number.
        std::string s = std::to_string(f);
        while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
            const bool dot = s.back() == '.';
            s.pop_back();
            if (dot) break;
        }
        return s;
    }

    TweenSpec Tween(const JsonValue& v, const std::string& path) {
        TweenSpec t;
        if (!Keys(v, path, {"type", "from", "to", "text", "duration", "delay", "style", "curve", "realTime", "play"}))
            return t;
        // `type` is required: a missing one matches no choice and fails. The names must stand in
        // TweenKind's order.
        t.kind = TweenKind(Choice(v["type"], path + ".type", {"position", "rotation", "scale", "color", "fill", "letters"}));
        // A scale tween with two-number ends keeps z at 1, and an end left out means natural size;
        // a zero there would flatten the object.
        const float z = t.kind == TweenKind::Scale ? 1.0f : 0.0f;
        if (t.kind == TweenKind::Scale) t.from = t.to = {1, 1, 1};
        const bool vector = t.kind == TweenKind::Position || t.kind == TweenKind::Rotation || t.kind == TweenKind::Scale;
        for (const char* key : {"from", "to"}) {
            const JsonValue e = v[key];
            const std::string at = path + "." + key;
            const bool from = key[0] == 'f';
            // An absent end keeps its default, and so does an explicit null. Which field the value
            // goes to depends on the kind, and letters tweens take neither end.
            if (e.IsNull()) continue;
            if (t.kind == TweenKind::Letters) Fail(at, "is not used by a letters tween");
            else if (vector) (from ? t.from : t.to) = Vector(e, at, z);
            else if (t.kind == TweenKind::Color) (from ? t.fromColor : t.toColor) = Colour(e, at);
            else (from ? t.fromFill : t.toFill) = Number(e, at, 0, 1);
        }
        if (v.Has("text")) {
            if (t.kind != TweenKind::Letters) Fail(path + ".text", "is used by letters tweens only");
            t.text = Text(v["text"], path + ".text");
        }
        if (v.Has("duration")) t.duration = Number(v["duration"], path + ".duration", 0, 600);
        if (v.Has("delay")) t.delay = Number(v["delay"], path + ".delay", 0, 600);
        if (v.Has("style")) t.style = engine::TweenStyle(Choice(v["style"], path + ".style", {"once", "loop", "pingPong"}));
        if (v.Has("curve")) t.curve = Curve(v["curve"], path + ".curve");
        if (v.Has("realTime")) t.realTime = Bool(v["realTime"], path + ".realTime");
        if (v.Has("play")) t.play = Bool(v["play"], path + ".play");
        return t;
    }

    void Label(const JsonValue& v, const std::string& path, LabelSpec& l) {
        if (!Keys(v, path, {"text", "term", "fontSize", "bold", "align", "outline", "outlineColor", "shadow", "maxWidth"}))
            return;
        if (v.Has("text")) l.text = Text(v["text"], path + ".text");
        // Refused when empty, because BuildNode reads an empty term as no term at all.
        if (v.Has("term")) l.term = Text(v["term"], path + ".term", false);
        if (v.Has("fontSize")) l.fontSize = Number(v["fontSize"], path + ".fontSize", 1, 512);
        if (v.Has("bold")) l.bold = Bool(v["bold"], path + ".bold");
        if (v.Has("align")) l.align = engine::TextAlign(Choice(v["align"], path + ".align", {"left", "center", "right"}));
        if (v.Has("outline")) l.outline = Bool(v["outline"], path + ".outline");
        if (v.Has("outlineColor")) l.outlineColor = Colour(v["outlineColor"], path + ".outlineColor");
        if (v.Has("shadow")) l.shadow = Bool(v["shadow"], path + ".shadow");
        // Zero is allowed and means no limit: BuildNode applies the width when it is above 0.
        if (v.Has("maxWidth")) l.maxWidth = Number(v["maxWidth"], path + ".maxWidth", 0, 10000);
    }

    void Sprite(const JsonValue& v, const std::string& path, SpriteSpec& s) {
        if (!Keys(v, path, {"name", "type", "fill", "fillAmount"})) return;
        s.name = Text(v["name"], path + ".name", false);
        if (v.Has("type")) s.type = engine::SpriteType(Choice(v["type"], path + ".type", {"simple", "sliced", "filled"}));
        // The index is shifted by one, so "horizontal" is UiFill value 1 and "vertical" 2; value 0
        // cannot be named in a layout.
        if (v.Has("fill"))
            s.fill = engine::UiFill(1 + Choice(v["fill"], path + ".fill", {"horizontal", "vertical", "radial360"}));
        if (v.Has("fillAmount")) s.fillAmount = Number(v["fillAmount"], path + ".fillAmount", 0, 1);
    }

    /// Reads one object (and its copies when it repeats) into `out`.
    void Node(const JsonValue& v, const std::string& path, int depth, std::vector<LayoutNode>& out) {
        if (failed()) return;
        if (!Keys(v, path, {"name", "pos", "rotation", "scale", "active", "panel", "size", "pivot", "depth", "color",
                            "anchor", "label", "sprite", "picture", "hit", "button", "grid", "fitWidth", "tweens", "repeat",
                            "children"}))
            return;
        // Filled in field by field, then copied into `out` at the end, once for a plain object or
        // `count` times for a repeated one. `path` is shared by the copies, so a later error about
        // a copy points at the entry in the file.
        LayoutNode n;
        n.path = path;
        n.name = Text(v["name"], path + ".name", false);
        if (v.Has("pos")) n.pos = Vector(v["pos"], path + ".pos", 0);
        if (v.Has("rotation")) n.rotation = Number(v["rotation"], path + ".rotation", -3600, 3600);
        if (v.Has("scale")) n.scale = Vector(v["scale"], path + ".scale", 1, 1000);
        if (v.Has("active")) n.active = Bool(v["active"], path + ".active");
        if (v.Has("panel")) {
            // `true` stands for panel 0, a number for itself, and `false` for no panel, the same
            // as leaving the key out.
            const JsonValue p = v["panel"];
            if (p.IsBool()) {
                if (p.AsBool()) n.panel = 0;
            } else {
                n.panel = Integer(p, path + ".panel", -100000, 100000);
            }
        }
        if (v.Has("label") && v.Has("sprite")) Fail(path, "has both a label and a sprite (one widget per object)");
        if (v.Has("picture") && (v.Has("label") || v.Has("sprite")))
            Fail(path, "has a picture and another widget (one widget per object)");
        if (v.Has("label")) {
            n.widget = WidgetKind::Label;
            Label(v["label"], path + ".label", n.label);
        } else if (v.Has("sprite")) {
            n.widget = WidgetKind::Sprite;
            Sprite(v["sprite"], path + ".sprite", n.sprite);
        } else if (v.Has("picture")) {
            // A picture that code fills (a downloaded banner, a video): `true` is the only value.
            if (!v["picture"].IsBool() || !v["picture"].AsBool()) Fail(path + ".picture", "must be true");
            n.widget = WidgetKind::Picture;
        } else if (v.Has("size") || v.Has("anchor") || n.panel) {
            // BuildNode sets size and anchor on a widget, so either key, or a panel, brings in a
            // bare rectangle.
            n.widget = WidgetKind::Rect;
        }
        // These settings are applied to a widget, so without one they would have no effect; they
        // are reported instead of being dropped.
        if (n.widget == WidgetKind::None)
            for (const char* key : {"pivot", "depth", "color", "fitWidth"})
                if (v.Has(key)) Fail(path + "." + key, "needs a widget: a label, a sprite, a picture or a size");
        if (v.Has("size")) n.size = Pair(v["size"], path + ".size", 0, 10000);
        if (v.Has("pivot")) n.pivot = Pair(v["pivot"], path + ".pivot", -10, 10);
        if (v.Has("depth")) n.depth = Integer(v["depth"], path + ".depth", -100000, 100000);
        if (v.Has("color")) n.color = Colour(v["color"], path + ".color");
        if (v.Has("anchor")) {
            const JsonValue a = v["anchor"];
            if (!a.IsArray() || a.size() != 2) {
                Fail(path + ".anchor", "must be [x, y]: x none/left/right/stretch, y none/bottom/top/stretch");
            } else {
                n.anchorX = engine::AnchorX(Choice(a[0], path + ".anchor[0]", {"none", "left", "right", "stretch"}));
                n.anchorY = engine::AnchorY(Choice(a[1], path + ".anchor[1]", {"none", "bottom", "top", "stretch"}));
            }
        }
        if (v.Has("hit")) {
            const JsonValue h = v["hit"];
            // `true` keeps HitSpec's defaults, a pair sets the size, and an object can set the
            // center too.
            HitSpec hit;
            if (h.IsBool()) {
                if (!h.AsBool()) Fail(path + ".hit", "must be true, [width, height] or {\"size\", \"center\"}");
            } else if (h.IsArray()) {
                hit.size = Pair(h, path + ".hit", 0, 10000);
            } else if (Keys(h, path + ".hit", {"size", "center"})) {
                if (h.Has("size")) hit.size = Pair(h["size"], path + ".hit.size", 0, 10000);
                if (h.Has("center")) hit.center = Pair(h["center"], path + ".hit.center", -10000, 10000);
            }
            n.hit = hit;
        }
        if (v.Has("button")) {
            n.button = Text(v["button"], path + ".button", false);
            // BuildNode adds a collider when `hit` is set; a button that names no area gets one
            // with the defaults.
            if (!n.hit) n.hit = HitSpec{};
        }
        if (v.Has("grid")) {
            const JsonValue g = v["grid"];
            GridSpec grid;
            if (Keys(g, path + ".grid", {"cell", "perLine", "arrangement", "pivot", "hideInactive"})) {
                if (g.Has("cell")) grid.cell = Pair(g["cell"], path + ".grid.cell", 0, 10000);
                if (g.Has("perLine")) grid.perLine = Integer(g["perLine"], path + ".grid.perLine", 0, 1000);
                if (g.Has("arrangement"))
                    grid.arrangement = engine::Grid::Arrangement(
                        Choice(g["arrangement"], path + ".grid.arrangement", {"horizontal", "vertical"}));
                if (g.Has("pivot")) grid.pivot = Pair(g["pivot"], path + ".grid.pivot", -10, 10);
                if (g.Has("hideInactive")) grid.hideInactive = Bool(g["hideInactive"], path + ".grid.hideInactive");
            }
            n.grid = grid;
        }
        if (v.Has("fitWidth")) {
            // BuildNode fetches the Label from the object for FitWidth, so another widget kind
            // would leave it nothing to measure. The minimum of 1 leaves 0 free to mean absent.
            if (n.widget != WidgetKind::Label) Fail(path + ".fitWidth", "fits labels only");
            n.fitWidth = Number(v["fitWidth"], path + ".fitWidth", 1, 10000);
        }
        if (v.Has("tweens")) {
            const JsonValue list = v["tweens"];
            if (!list.IsArray() || list.size() > 16) Fail(path + ".tweens", "must be a list of at most 16 tweens");
            for (std::size_t i = 0; i < list.size() && !failed(); ++i)
                n.tweens.push_back(Tween(list[i], path + ".tweens[" + std::to_string(i) + "]"));
        }
        int count = 1;
        engine::Vec3 step{0, 0, 0};
        if (v.Has("repeat")) {
            const JsonValue r = v["repeat"];
            if (Keys(r, path + ".repeat", {"count", "step"})) {
                count = Integer(r["count"], path + ".repeat.count", 1, limits.maxRepeat);
                if (r.Has("step")) step = Vector(r["step"], path + ".repeat.step", 0);
            }
            // Without the number the copies would share one name, and a lookup by name finds just
            // the first.
            if (n.name.find("{i}") == std::string::npos)
                Fail(path + ".name", "must hold {i} (the copy's number) when the object repeats");
        }
        if (v.Has("children")) {
            const JsonValue list = v["children"];
            // Top-level objects are at depth 1. Children are read once, before the copies are
            // made, and are copied along with their parent.
            if (!list.IsArray()) Fail(path + ".children", "must be a list of objects");
            else if (depth + 1 > limits.maxDepth) Fail(path + ".children", "nested too deep");
            for (std::size_t i = 0; i < list.size() && !failed(); ++i)
                Node(list[i], path + ".children[" + std::to_string(i) + "]", depth + 1, n.children);
        }
        if (failed()) return;
        for (int i = 0; i < count; ++i) {
            objects += 1 + CountAll(n.children);
            // Tested before the copy is stored, so a large repeat stops at the limit, not after it
            // has filled memory.
            if (objects > limits.maxObjects) {
                Fail(path, "the screen holds more than " + std::to_string(limits.maxObjects) + " objects");
                return;
            }
            LayoutNode copy = n;
            if (v.Has("repeat")) {
                // Numbers start at 0 and every {i} is replaced: "Cell{i}" gives Cell0, Cell1 and
                // so on. The digits put in hold no {i}, so the loop ends. Children's names are
                // left alone, so they are the same in each copy.
                for (std::size_t at; (at = copy.name.find("{i}")) != std::string::npos;)
                    copy.name.replace(at, 3, std::to_string(i));
                // Copy 0 stays where the object was placed: x = 10 with a step of 50 gives 10, 60,
                // 110.
                copy.pos += step * float(i);
            }
            out.push_back(std::move(copy));
        }
    }

    static int CountAll(const std::vector<LayoutNode>& nodes) {
        int n = 0;
        for (const LayoutNode& c : nodes) n += 1 + CountAll(c.children);
        return n;
    }
};

const LayoutNode* FindIn(const std::vector<LayoutNode>& nodes, std::string_view name) {
    // A parent is tested before its children and siblings go in order, the same order in which
    // BuildNode records names, so a repeated name leads to the matching object in both.
    for (const LayoutNode& n : nodes) {
        if (n.name == name) return &n;
        if (const LayoutNode* found = FindIn(n.children, name)) return found;
    }
    return nullptr;
}

}  // namespace

engine::Color Theme::Color(std::string_view name) const {
    const auto it = colors.find(name);
    // A missing name stops a build with asserts; without them the caller gets a default-made
    // colour.
    assert(it != colors.end() && "Theme::Color: the theme has no colour of this name (check it with Require)");
    return it == colors.end() ? engine::Color{} : it->second;
}

engine::Result<void> Theme::Require(std::initializer_list<std::string_view> names) const {
    // Stops at the first name that is missing. Once this has passed, calls to Color with the same
    // names succeed.
    for (std::string_view name : names)
        if (!colors.contains(name))
            return engine::Result<void>::Fail("theme.json: colors: the colour \"" + std::string(name) + "\" is missing");
    return engine::Result<void>::Ok();
}

// The pointer leads into this layout's own vectors, so it holds while the layout lives and is not
// changed.
const LayoutNode* ScreenLayout::Find(std::string_view name) const { return FindIn(objects, name); }

float Theme::Size(std::string_view name, float fallback) const {
    const auto it = sizes.find(name);
    return it == sizes.end() ? fallback : it->second;
}

engine::Result<Theme> ParseTheme(std::string_view text, const std::string& file, const LayoutLimits& limits) {
    auto parsed = ParseBounded(text, file, limits);
    if (!parsed) return engine::Result<Theme>::Fail(parsed.error());
    const JsonValue& root = *parsed;
    // No theme is passed, so colours and curves here must be written out or use the built-in curve
    // names.
    Reader r(file, nullptr, limits);
    Theme theme;
    if (r.Keys(root, "(top)", {"colors", "curves", "sizes"})) {
        const JsonValue colors = root["colors"];
        // Colours are required; curves and sizes may be absent or null. The loops run on after a
        // fault, since the check at the end refuses the theme.
        if (!colors.IsObject()) r.Fail("colors", "must be an object of colour names");
        for (const std::string& name : colors.Keys()) theme.colors[name] = r.Colour(colors[name], "colors." + name);
        const JsonValue curves = root["curves"];
        if (!curves.IsNull() && !curves.IsObject()) r.Fail("curves", "must be an object of curve names");
        for (const std::string& name : curves.Keys()) theme.curves[name] = r.Curve(curves[name], "curves." + name);
        const JsonValue sizes = root["sizes"];
        if (!sizes.IsNull() && !sizes.IsObject()) r.Fail("sizes", "must be an object of size names");
        for (const std::string& name : sizes.Keys()) theme.sizes[name] = r.Number(sizes[name], "sizes." + name, 0, 1000);
    }
    if (r.failed()) return engine::Result<Theme>::Fail(r.error);
    return engine::Result<Theme>::Ok(std::move(theme));
}

engine::Result<Theme> LoadTheme(const std::filesystem::path& file, const LayoutLimits& limits) {
    auto text = ReadBounded(file, limits);
    if (!text) return engine::Result<Theme>::Fail(text.error());
    // Messages carry the file name without its folder; ReadBounded gives the path as passed when
    // the file cannot be read.
    return ParseTheme(*text, file.filename().string(), limits);
}

engine::Result<ScreenLayout> ParseScreenLayout(std::string_view text, const std::string& file, const Theme& theme,
                                               const LayoutLimits& limits) {
    auto parsed = ParseBounded(text, file, limits);
    if (!parsed) return engine::Result<ScreenLayout>::Fail(parsed.error());
    const JsonValue& root = *parsed;
    // Theme colours and curves are copied into the nodes, so the theme is needed during this call
    // alone and later changes to it do not reach the layout.
    Reader r(file, &theme, limits);
    ScreenLayout layout;
    layout.file = file;
    if (r.Keys(root, "(top)", {"objects"})) {
        const JsonValue list = root["objects"];
        if (!list.IsArray() || list.size() == 0) r.Fail("objects", "must be a non-empty list of objects");
        for (std::size_t i = 0; i < list.size() && !r.failed(); ++i)
            r.Node(list[i], "objects[" + std::to_string(i) + "]", 1, layout.objects);
    }
    if (r.failed()) return engine::Result<ScreenLayout>::Fail(r.error);
    return engine::Result<ScreenLayout>::Ok(std::move(layout));
}

engine::Result<ScreenLayout> LoadScreenLayout(const std::filesystem::path& file, const Theme& theme,
                                              const LayoutLimits& limits) {
    auto text = ReadBounded(file, limits);
    if (!text) return engine::Result<ScreenLayout>::Fail(text.error());
    return ParseScreenLayout(*text, file.filename().string(), theme, limits);
}

}  // namespace scene::ui
