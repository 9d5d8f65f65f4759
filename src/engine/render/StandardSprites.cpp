/*
 * Registers the shared UI sprites by pairing each name with a size, a painter function and an
 * optional nine-slice border. Add wraps the painter in a callback that builds a canvas over the
 * pixel buffer it is given and runs the painter on it. Painters use fixed pixel coordinates, so a
 * size in RegisterStandardSprites can't change without its painter. Within a painter, later shapes
 * cover or cut earlier ones, and erase mode lasts until it is switched off or the canvas ends.
 */
#include "engine/render/StandardSprites.h"

#include <cmath>

#include "engine/render/SpritePaint.h"

namespace engine {

namespace {

const Color kInk(1, 1, 1, 1);   // sprites are white so the UI can tint them
const Color kLip(0.72f, 0.72f, 0.72f, 1);   // the darker lower edge of raised buttons (tinted)

using Painter = void (*)(SpriteCanvas&);

void Add(SpriteAtlas& atlas, const char* name, int w, int h, Painter paint, int border = 0) {
    // The function pointer is captured by value, so the callback doesn't depend on Add's locals.
    // Each run makes a new canvas, which starts in paint mode whatever the previous painter set.
    atlas.Add(name, w, h, [paint](std::uint8_t* px, int pw, int ph) {
        SpriteCanvas c(px, pw, ph);
        paint(c);
    }, border);
}

// Extends 4 pixels past each side so that no edge falls within the sprite and every pixel gets
// full coverage.
void PaintWhite(SpriteCanvas& c) { c.RoundRect({-4, -4}, {c.width() + 4.0f, c.height() + 4.0f}, 0, kInk); }
void PaintCircle(SpriteCanvas& c) { c.Circle({64, 64}, 62, kInk); }
void PaintButtonRound(SpriteCanvas& c) {
    // The lip goes first and 6 pixels lower, so the white disc leaves just a crescent of it
    // showing at the bottom.
    c.Circle({80, 84}, 74, kLip);
    c.Circle({80, 78}, 74, kInk);
}
void PaintPill(SpriteCanvas& c) {
    // Radius 36 is half the 72-pixel height, giving semicircular ends. They finish at x = 37,
    // within the 38-pixel border, so slicing doesn't stretch them horizontally.
    c.RoundRect({1, 7}, {159, 79}, 36, kLip);
    c.RoundRect({1, 1}, {159, 73}, 36, kInk);
}
void PaintPanel(SpriteCanvas& c) { c.RoundRect({1, 1}, {95, 95}, 32, kInk); }
void PaintPanelOutline(SpriteCanvas& c) {
    c.RoundRect({1, 1}, {95, 95}, 32, kInk);
    c.SetErase(true);
    // Inset by 5 with the radius also reduced by 5, so both corners share a centre and the frame
    // keeps an even width. The curves end at 33, inside the 40-pixel border.
    c.RoundRect({6, 6}, {90, 90}, 27, kInk);
}
void PaintDot(SpriteCanvas& c) { c.Circle({16, 16}, 14, kInk); }
void PaintDotOutline(SpriteCanvas& c) { c.Ring({16, 16}, 12, 4, kInk); }
void PaintToggle(SpriteCanvas& c, bool on) {
    const Color track = on ? Color::Hex(0x43a047) : Color::Bytes(137, 137, 137);
    c.RoundRect({2, 6}, {118, 58}, 26, track);
    // The knob positions mirror each other about x = 60, the middle of the 120-pixel sprite.
    const float kx = on ? 90.0f : 30.0f;
    // A translucent disc, larger and 2 pixels lower than the knob, must be painted before it to
    // show as a shadow.
    c.Circle({kx, 34}, 25, Color(0, 0, 0, 0.25f));
    c.Circle({kx, 32}, 24, kInk);
}
void PaintToggleOn(SpriteCanvas& c) { PaintToggle(c, true); }
void PaintToggleOff(SpriteCanvas& c) { PaintToggle(c, false); }
void PaintRing(SpriteCanvas& c) { c.Ring({100, 100}, 88, 20, kInk); }
void PaintRingTrack(SpriteCanvas& c) { c.Ring({100, 100}, 88, 20, Color(1, 1, 1, 0.25f)); }

void PaintPlay(SpriteCanvas& c) {
    c.Polygon({{34, 22}, {76, 48}, {34, 74}}, kInk);
}
void PaintHome(SpriteCanvas& c) {
    c.Polygon({{48, 14}, {86, 48}, {10, 48}}, kInk);
    c.RoundRect({22, 44}, {74, 84}, 4, kInk);
    c.SetErase(true);
    c.RoundRect({41, 60}, {55, 85}, 3, kInk);
}
void PaintReplay(SpriteCanvas& c) {
    // Sweeps 306 degrees, leaving a gap at the top; the arrowhead sits at the starting end.
    c.Arc({48, 50}, 28, 11, -kPi * 0.35f, kPi * 1.35f, kInk);
    const float a = -kPi * 0.35f;
    const Vec2 tip(48 + std::cos(a) * 28, 50 + std::sin(a) * 28);
    c.Polygon({tip + Vec2(-13, -14), tip + Vec2(14, -4), tip + Vec2(-3, 14)}, kInk);
}
void PaintShop(SpriteCanvas& c) {
    // From pi to 2 pi is the upper half circle, since y runs down. Its ends reach into the bag
    // body.
    c.Arc({48, 36}, 14, 6, kPi, 2 * kPi, kInk);
    c.RoundRect({20, 34}, {76, 84}, 9, kInk);
    c.SetErase(true);
    c.Circle({37, 46}, 3.5f, kInk);
    c.Circle({59, 46}, 3.5f, kInk);
}
void PaintSettings(SpriteCanvas& c) {
    const Vec2 o(48, 48);
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4;
        // d points outwards and t is perpendicular to it, so one set of offsets builds all eight
        // teeth.
        const Vec2 d(std::cos(a), std::sin(a)), t(-d.y, d.x);
        // The teeth start at radius 24, under the hub of radius 29, so no gap shows where they
        // join.
        c.Polygon({o + d * 24.0f + t * 8.0f, o + d * 40.0f + t * 6.0f, o + d * 40.0f - t * 6.0f, o + d * 24.0f - t * 8.0f}, kInk);
    }
    c.Circle(o, 29, kInk);
    c.SetErase(true);
    c.Circle(o, 12, kInk);
}
void PaintGift(SpriteCanvas& c) {
    c.Ring({38, 24}, 9, 5, kInk);
    c.Ring({58, 24}, 9, 5, kInk);
    c.RoundRect({12, 32}, {84, 48}, 4, kInk);
    c.RoundRect({18, 50}, {78, 86}, 4, kInk);
    c.SetErase(true);
    // One 8-pixel vertical cut splits both lid and box; it has to come after them.
    c.RoundRect({44, 30}, {52, 88}, 0, kInk);
}
void PaintVideo(SpriteCanvas& c) {
    c.RoundRect({10, 28}, {64, 70}, 9, kInk);
    c.Polygon({{60, 49}, {86, 30}, {86, 68}}, kInk);
}
void PaintStar(SpriteCanvas& c) { c.Star({48, 51}, 42, 18, kInk); }
void Speaker(SpriteCanvas& c) {
    c.Polygon({{12, 36}, {28, 36}, {48, 18}, {48, 78}, {28, 60}, {12, 60}}, kInk);
}
void PaintSound(SpriteCanvas& c) {
    Speaker(c);
    // Both arcs share a centre and open to the right, from -54 to 54 degrees.
    c.Arc({48, 48}, 14, 6, -kPi * 0.3f, kPi * 0.3f, kInk);
    c.Arc({48, 48}, 28, 6, -kPi * 0.3f, kPi * 0.3f, kInk);
}
void PaintMusic(SpriteCanvas& c) {
    c.Circle({30, 72}, 12, kInk);
    c.Circle({70, 64}, 12, kInk);
    c.Line({40, 72}, {40, 22}, 6, kInk);
    c.Line({80, 64}, {80, 14}, 6, kInk);
    // The beam spans x = 37 to 83, the outer edges of the two 6-pixel stems.
    c.Polygon({{37, 18}, {83, 9}, {83, 24}, {37, 33}}, kInk);
}
void PaintVibrate(SpriteCanvas& c) {
    c.RoundRect({32, 14}, {64, 82}, 7, kInk);
    c.SetErase(true);
    c.RoundRect({37, 22}, {59, 70}, 2, kInk);
    // Back to paint mode, or the zigzags below would cut instead of draw.
    c.SetErase(false);
    for (float s : {-1.0f, 1.0f}) {
        // s mirrors the zigzag: x is 22 or 74, and the bends go 5 pixels further out.
        const float x = 48 + s * 26;
        c.Line({x, 30}, {x + s * 5, 40}, 4, kInk);
        c.Line({x + s * 5, 40}, {x, 50}, 4, kInk);
        c.Line({x, 50}, {x + s * 5, 60}, 4, kInk);
        c.Line({x + s * 5, 60}, {x, 70}, 4, kInk);
    }
}
void PaintClose(SpriteCanvas& c) {
    c.Line({22, 22}, {74, 74}, 12, kInk);
    c.Line({74, 22}, {22, 74}, 12, kInk);
}
void PaintBack(SpriteCanvas& c) {
    c.Line({22, 48}, {76, 48}, 11, kInk);
    c.Line({22, 48}, {46, 24}, 11, kInk);
    c.Line({22, 48}, {46, 72}, 11, kInk);
}
void PaintLock(SpriteCanvas& c) {
    c.Arc({48, 40}, 16, 8, kPi, 2 * kPi, kInk);
    // Straight legs carry the shackle from the arc's ends at y = 40 into the body, which starts at
    // 44.
    c.Line({32, 40}, {32, 46}, 8, kInk);
    c.Line({64, 40}, {64, 46}, 8, kInk);
    c.RoundRect({20, 44}, {76, 86}, 8, kInk);
    c.SetErase(true);
    c.Circle({48, 60}, 6, kInk);
    c.Line({48, 62}, {48, 74}, 5, kInk);
}
void PaintSlash(SpriteCanvas& c) {
    // The wider dark stroke leaves a 3-pixel rim on each side of the white bar, separating it from
    // an icon underneath.
    c.Line({16, 80}, {80, 16}, 16, Color(0, 0, 0, 0.35f));
    c.Line({16, 80}, {80, 16}, 10, kInk);
}
}  // namespace

void RegisterStandardSprites(SpriteAtlas& atlas) {
    using namespace Sprites;
    Add(atlas, kWhite, 8, 8, PaintWhite, 3);
    Add(atlas, kCircle, 128, 128, PaintCircle);
    Add(atlas, kButtonRound, 160, 160, PaintButtonRound);
    Add(atlas, kPill, 160, 80, PaintPill, 38);
    Add(atlas, kPanel, 96, 96, PaintPanel, 40);
    Add(atlas, kPanelOutline, 96, 96, PaintPanelOutline, 40);
    Add(atlas, kDot, 32, 32, PaintDot);
    Add(atlas, kDotOutline, 32, 32, PaintDotOutline);
    Add(atlas, kToggleOn, 120, 64, PaintToggleOn);
    Add(atlas, kToggleOff, 120, 64, PaintToggleOff);
    Add(atlas, kRing, 200, 200, PaintRing);
    Add(atlas, kRingTrack, 200, 200, PaintRingTrack);
    Add(atlas, kIconPlay, 96, 96, PaintPlay);
    Add(atlas, kIconHome, 96, 96, PaintHome);
    Add(atlas, kIconReplay, 96, 96, PaintReplay);
    Add(atlas, kIconShop, 96, 96, PaintShop);
    Add(atlas, kIconSettings, 96, 96, PaintSettings);
    Add(atlas, kIconGift, 96, 96, PaintGift);
    Add(atlas, kIconVideo, 96, 96, PaintVideo);
    Add(atlas, kIconStar, 96, 96, PaintStar);
    Add(atlas, kIconSound, 96, 96, PaintSound);
    Add(atlas, kIconMusic, 96, 96, PaintMusic);
    Add(atlas, kIconVibrate, 96, 96, PaintVibrate);
    Add(atlas, kIconClose, 96, 96, PaintClose);
    Add(atlas, kIconBack, 96, 96, PaintBack);
    Add(atlas, kIconLock, 96, 96, PaintLock);
    Add(atlas, kIconSlash, 96, 96, PaintSlash);
}

}  // namespace engine
