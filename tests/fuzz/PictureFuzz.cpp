// The picture decoder (PNG and JPEG from downloaded bytes). A picture that decodes must be
// whole (its size within the limits and its pixels all there) and must survive the PNG encoder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const engine::TexturePtr picture = engine::DecodePicture(data, size);
    if (!picture) return 0;
    const int w = picture->width(), h = picture->height();
    if (w <= 0 || h <= 0 || w > engine::kMaxPictureSide || h > engine::kMaxPictureSide) __builtin_trap();
    if (picture->pixels().size() != std::size_t(w) * std::size_t(h) * 4) __builtin_trap();
    const std::vector<std::uint8_t> png = engine::EncodeRgbPng(w, h, picture->pixels().data());
    const engine::TexturePtr again = engine::DecodePicture(png.data(), png.size());
    if (!again || again->width() != w || again->height() != h) __builtin_trap();
    return 0;
}
