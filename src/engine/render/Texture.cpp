/*
 * Stores RGBA8 texels with bounds-aware access and stamps textures with numbers that tell a cache
 * when to upload again. Editing pixels leaves the version alone until MarkChanged is called.
 */
#include "engine/render/Texture.h"

#include <cassert>

#include <algorithm>
#include <atomic>

namespace engine {

std::uint64_t Texture::Next() {
    // Ids and versions share this counter, which first returns 1, so 0 is not handed out before
    // wraparound.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

Texture::Texture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 255) {}

Texture::Texture(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    // Checks pixels_, since the parameter has already been moved from.
    assert(width > 0 && height > 0 && pixels_.size() == std::size_t(width) * std::size_t(height) * 4 &&
           "Texture: pixels must hold width x height RGBA texels");
}

void Texture::SetPixel(int x, int y, const Color& c) {
    // Writes outside are dropped, whereas GetPixel reads the nearest edge texel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const auto q = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    p[0] = q(c.r);
    p[1] = q(c.g);
    p[2] = q(c.b);
    p[3] = q(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color::Bytes(p[0], p[1], p[2], p[3]);
}

void Texture::MarkChanged() { version_ = Next(); }

}  // namespace engine
