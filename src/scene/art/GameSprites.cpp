/*
 * Paints the game's UI sprites from simple shapes and registers them with the atlas under fixed
 * names. The painters draw in pixel coordinates, later shapes over earlier ones, and rely on the
 * sizes given in RegisterGameSprites, so a size and its painter must change together. Both knife
 * icons use one silhouette, which keeps the filled and outlined versions aligned.
 */
#include "scene/art/GameSprites.h"

#include <cmath>
#include <vector>

#include "engine/render/SpritePaint.h"
#include "scene/art/ArtMath.h"   // kPi

namespace scene::art {

namespace {

using engine::Color;
using engine::SpriteCanvas;
using engine::Vec2;
const Color kInk(1, 1, 1, 1);   // white, so the UI can tint it

// Runs from the tip down the right side and back up the left, mirrored about cx. For 24 by 80 the
// guard spans x 0.96 to 23.04 and y 44.8 to 50.4.
std::vector<Vec2> KnifeSilhouette(float w, float h) {
    // Point up: blade 0..58 % of the height, guard, then handle with a round pommel.
    const float cx = w * 0.5f;
    return {{cx, 1},
            {cx + w * 0.30f, h * 0.16f},
            {cx + w * 0.30f, h * 0.56f},
            {cx + w * 0.46f, h * 0.56f},
            {cx + w * 0.46f, h * 0.63f},
            {cx + w * 0.20f, h * 0.63f},
            {cx + w * 0.22f, h * 0.96f},
            {cx, h - 1},
            {cx - w * 0.22f, h * 0.96f},
            {cx - w * 0.20f, h * 0.63f},
            {cx - w * 0.46f, h * 0.63f},
            {cx - w * 0.46f, h * 0.56f},
            {cx - w * 0.30f, h * 0.56f},
            {cx - w * 0.30f, h * 0.16f}};
}

void PaintCoin(SpriteCanvas& c) {
    const Color rim = Color::Hex(0xc98a00), gold = Color::Hex(0xffc83d);
    // Sits two pixels lower than the rim disc, so it shows as a dark edge below it, down to y 63
    // instead of 61.
    c.Circle({32, 33}, 30, Color::Hex(0xa86f00));
    c.Circle({32, 31}, 30, rim);
    c.Circle({32, 31}, 24, gold);
    c.Ring({32, 31}, 19, 2.5f, rim);
    c.Star({32, 31}, 12, 5.5f, Color::Hex(0xe8a910));
    c.Arc({32, 31}, 26.5f, 2.5f, kPi * 1.05f, kPi * 1.45f, Color(1, 1, 0.9f, 0.85f));
}
void PaintVip(SpriteCanvas& c) {
    const Color ink = Color::Hex(0x6b3d00);
    c.RoundRect({1, 3}, {95, 47}, 12, Color::Hex(0xa86f00));
    c.RoundRect({1, 1}, {95, 45}, 12, Color::Hex(0xffc83d));
    c.RoundRect({4, 4}, {92, 22}, 9, Color(1, 1, 1, 0.25f));
    c.Line({18, 12}, {27, 35}, 5, ink);
    c.Line({27, 35}, {36, 12}, 5, ink);
    c.Line({48, 12}, {48, 35}, 5, ink);
    c.Line({62, 12}, {62, 35}, 5, ink);
    // The bowl of the P: radius 7 about y 19, so its ends meet the bars at y 12 and 26.
    c.Arc({66, 19}, 7, 5, -kPi * 0.5f, kPi * 0.5f, ink);
    c.Line({62, 12}, {66, 12}, 5, ink);
    c.Line({62, 26}, {66, 26}, 5, ink);
}
void PaintKnife(SpriteCanvas& c) { c.Polygon(KnifeSilhouette(24, 80), kInk); }
void PaintKnifeOutline(SpriteCanvas& c) { c.PolygonOutline(KnifeSilhouette(24, 80), 2.5f, kInk); }

void Add(engine::SpriteAtlas& atlas, const char* name, int w, int h, void (*paint)(SpriteCanvas&)) {
    // The painter is captured by value because the atlas may run the callback after Add has
    // returned.
    atlas.Add(name, w, h, [paint](std::uint8_t* px, int pw, int ph) {
        SpriteCanvas c(px, pw, ph);
        paint(c);
    });
}

}  // namespace

void RegisterGameSprites(engine::SpriteAtlas& atlas) {
    using namespace GameSprites;
    Add(atlas, kCoin, 64, 64, PaintCoin);
    Add(atlas, kVipBadge, 96, 48, PaintVip);
    Add(atlas, kKnifeIcon, 24, 80, PaintKnife);
    Add(atlas, kKnifeIconOutline, 24, 80, PaintKnifeOutline);
}

}  // namespace scene::art
