#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Transparent gap between sprites; the outermost ring of each sprite is copied into it so that
// bilinear filtering at a sprite's edge never picks up a neighbour.
constexpr int kPad = 2;
}  // namespace

void SpriteAtlas::Add(std::string name, int width, int height, SpritePainter paint, int border) {
    assert(width > 0 && height > 0 && "sprite size must be positive");
    assert(std::none_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.name == name; }) &&
           "sprite added twice");
    pending_.push_back({std::move(name), std::max(width, 1), std::max(height, 1), border, std::move(paint)});
}

void SpriteAtlas::Build() {
    // Shelf packing, tallest first: simple, and tight for the few dozen sprites the game has.
    std::vector<std::size_t> order(pending_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return pending_[a].h != pending_[b].h ? pending_[a].h > pending_[b].h : pending_[a].w > pending_[b].w;
    });
    long area = 0;
    int widest = 1;
    for (const auto& p : pending_) {
        area += long(p.w + 2 * kPad) * (p.h + 2 * kPad);
        widest = std::max(widest, p.w + 2 * kPad);
    }
    int width = 64;
    while (long(width) * width < area || width < widest) width *= 2;
    std::vector<std::array<int, 2>> pos(pending_.size());
    int height = 0;
    for (;;) {
        int x = 0, y = 0, shelf = 0;
        for (std::size_t k : order) {
            const int w = pending_[k].w + 2 * kPad, h = pending_[k].h + 2 * kPad;
            if (x + w > width) { x = 0; y += shelf; shelf = 0; }
            pos[k] = {x + kPad, y + kPad};
            x += w;
            shelf = std::max(shelf, h);
        }
        height = y + shelf;
        if (height <= width) break;
        width *= 2;
    }
    int h2 = 1;
    while (h2 < height) h2 *= 2;
    width_ = width;
    height_ = std::max(h2, 1);
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    sprites_.clear();
    std::vector<std::uint8_t> scratch;
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        const Pending& p = pending_[k];
        scratch.assign(static_cast<std::size_t>(p.w) * p.h * 4, 0);
        if (p.paint) p.paint(scratch.data(), p.w, p.h);
        const int sx = pos[k][0], sy = pos[k][1];
        // Copy with the edge extruded into the padding.
        for (int y = -kPad; y < p.h + kPad; ++y)
            for (int x = -kPad; x < p.w + kPad; ++x) {
                const int cx = std::clamp(x, 0, p.w - 1), cy = std::clamp(y, 0, p.h - 1);
                std::memcpy(&pixels_[(static_cast<std::size_t>(sy + y) * width_ + sx + x) * 4],
                            &scratch[(static_cast<std::size_t>(cy) * p.w + cx) * 4], 4);
            }
        AtlasSprite s;
        s.name = p.name;
        s.x = sx;
        s.y = sy;
        s.width = p.w;
        s.height = p.h;
        s.border = p.border;
        s.uvMin = {float(sx) / width_, float(sy) / height_};
        s.uvMax = {float(sx + p.w) / width_, float(sy + p.h) / height_};
        sprites_.push_back(std::move(s));
    }
    std::sort(sprites_.begin(), sprites_.end(), [](const AtlasSprite& a, const AtlasSprite& b) { return a.name < b.name; });
    ++version_;
    Log::Debug(fmt::format("Render: sprite atlas {} x {} with {} sprites", width_, height_, sprites_.size()));
}

const AtlasSprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = std::lower_bound(sprites_.begin(), sprites_.end(), name,
                               [](const AtlasSprite& s, std::string_view n) { return s.name < n; });
    return it != sprites_.end() && it->name == name ? &*it : nullptr;
}

SpriteAtlas& SpriteAtlas::Main() {
    static SpriteAtlas atlas;
    return atlas;
}

}  // namespace engine
