#pragma once
// Textures painted by our own code on the CPU, once, from a few parameters (the game keeps the
// parameters as data). Every generator is deterministic for a given seed. Any thread.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

/// Colours of a wood (or any end-grain disc face). The defaults are a mid-brown oak.
struct WoodPalette {
    Color light = Color::Hex(0xe0a96d);
    Color mid = Color::Hex(0xb8743d);
    Color rings = Color::Hex(0x7b4a25);
    Color rim = Color::Hex(0x5e3519);   ///< the darker band round the edge
};

struct WoodStyle {
    WoodPalette palette;
    int size = 512;            ///< square texture, pixels
    float ringCount = 11;      ///< growth rings from the centre to the rim
    float ringWobble = 0.05f;  ///< how far rings stray from circles (fraction of the radius)
    int cracks = 5;            ///< radial cracks
    float rimWidth = 0.06f;    ///< rim band, fraction of the radius
    float grain = 0.6f;        ///< strength of fine radial grain streaks 0..1
    std::uint32_t seed = 1;
};

/// Kind of metal finish.
struct MetalStyle {
    Color base = Color::Hex(0xb9c6cc);
    int size = 256;
    float brush = 0.25f;       ///< strength of the brushed streaks 0..1
    bool horizontal = true;    ///< streak direction (along u or along v)
    std::uint32_t seed = 1;
};

struct StoneStyle {
    Color light = Color::Hex(0x9a9aa2);
    Color dark = Color::Hex(0x5d5d66);
    int size = 512;
    int cracks = 7;
    std::uint32_t seed = 1;
};

namespace ProceduralTextures {

/// End-grain wood disc (a log's cut face): rings round the centre, fine radial grain, radial
/// cracks, a darker rim. The disc fills the square (u, v in 0..1 maps the disc's x, z).
TexturePtr Wood(const WoodStyle& style);
/// Long-grain wood (handles): streaks along u.
TexturePtr WoodPlank(const WoodPalette& palette, int width = 256, int height = 64, std::uint32_t seed = 1);
/// Brushed metal.
TexturePtr Metal(const MetalStyle& style);
/// Stone face with cracks, same layout as Wood (a disc filling the square).
TexturePtr Stone(const StoneStyle& style);
/// A gradient from `top` (v = 0) to `bottom` (v = 1).
TexturePtr VerticalGradient(const Color& top, const Color& bottom, int height = 256);
/// Concentric stripes alternating two colours on a disc.
TexturePtr Striped(const Color& a, const Color& b, int stripes, int size = 512, std::uint32_t seed = 1);

}  // namespace ProceduralTextures

}  // namespace engine
