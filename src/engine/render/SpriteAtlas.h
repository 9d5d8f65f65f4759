#pragma once
// The generated sprite atlas: every named UI sprite (dots, toggles, buttons, coin, icons, knife
// icons) is drawn by our own code into one RGBA image on the CPU. The UI asks it for sizes
// (pixel-perfect sizing) without a GPU; the renderer uploads the image once and draws from it.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct AtlasSprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;   ///< pixels in the atlas image
    int border = 0;                           ///< nine-slice border in pixels (0 = none)
    Vec2 uvMin{0, 0}, uvMax{1, 1};
};

/// Paints a sprite into `pixels` (RGBA8, `width` × `height`, row 0 at the top).
using SpritePainter = std::function<void(std::uint8_t* pixels, int width, int height)>;

class SpriteAtlas {
public:
    /// Adds a sprite of the given size drawn by `paint`. Packing happens in Build.
    void Add(std::string name, int width, int height, SpritePainter paint, int border = 0);
    /// Packs every added sprite into one image and paints them. Call once after adding.
    void Build();
    /// nullptr for an unknown name.
    const AtlasSprite* Find(std::string_view name) const;
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Bumped by every Build, so the renderer re-uploads only then.
    std::uint64_t version() const { return version_; }

    /// The atlas of the running game (filled by the scene at start-up).
    static SpriteAtlas& Main();

private:
    struct Pending { std::string name; int w, h, border; SpritePainter paint; };
    std::vector<Pending> pending_;
    std::vector<AtlasSprite> sprites_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace engine
