#pragma once
// Texture: an RGBA8 picture on the CPU that materials sample. Made by the procedural generators
// (ProceduralTextures.h) or decoded from a file; the renderer uploads it the first time it is
// drawn and again only when `version` changes (call MarkChanged after editing pixels). Shared
// through std::shared_ptr. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextureWrap { Clamp, Repeat };

class Texture {
public:
    Texture() = default;
    /// Opaque white, width × height (at least 1 × 1).
    Texture(int width, int height);
    /// Takes `pixels` (width × height × 4 bytes, asserted) as they are.
    Texture(int width, int height, std::vector<std::uint8_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    /// width × height × 4 bytes, row 0 at the top of the picture (v = 0 samples row 0).
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;

    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = true;    ///< build mipmaps on upload (smooth when drawn small)

    void MarkChanged();
    std::uint64_t version() const { return version_; }
    /// Process-unique id for GPU caches.
    std::uint64_t id() const { return id_; }

private:
    static std::uint64_t Next();
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_ = Next();
    std::uint64_t version_ = Next();
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
