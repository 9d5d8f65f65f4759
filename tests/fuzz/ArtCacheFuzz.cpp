// The baked-art cache: the first byte picks what the rest is.
//   0  a cache file (<name>.bake): read and mapped under the key it names, so that the size
//      and hash checks are reached; a payload that passes them is then read as a saved atlas,
//      copied and in place
//   1  a saved sprite atlas, as the cache hands it over
//   2  a sprite table alone, loaded in place beside an image of the size its first two words
//      name (when small), as the cache's two atlas entries hand them over
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/SpriteAtlas.h"
#include "engine/storage/ArtCache.h"
#include "fuzz/FuzzSupport.h"

namespace {

// An atlas that loads must be whole: every sprite findable, and what it saves loads again.
void LoadAtlas(std::vector<std::uint8_t> bytes) {
    engine::SpriteAtlas atlas;
    if (!atlas.Load(std::move(bytes))) return;
    for (const engine::AtlasSprite& s : atlas.sprites()) {
        if (atlas.Find(s.name) != &s) __builtin_trap();
    }
    engine::SpriteAtlas again;
    if (!again.Load(atlas.Save()) || again.sprites().size() != atlas.sprites().size()) __builtin_trap();
}

// Loaded in place, the same atlas, and what it saves is the bytes it was given.
void LoadAtlasSealed(const engine::ArtCache::Mapped& mapped) {
    engine::SpriteAtlas atlas;
    if (!atlas.LoadSealed(mapped.owner, mapped.payload)) return;
    for (const engine::AtlasSprite& s : atlas.sprites()) {
        if (atlas.Find(s.name) != &s) __builtin_trap();
    }
    std::vector<std::uint8_t> saved;
    for (const auto& piece : atlas.SavePieces()) saved.insert(saved.end(), piece->begin(), piece->end());
    if (!std::equal(saved.begin(), saved.end(), mapped.payload.begin(), mapped.payload.end())) __builtin_trap();
    if (atlas.TakeMips().size() != atlas.pages().size()) __builtin_trap();
}

// A table apart from its image loads only beside an image of the size it names, and then saves
// as that table.
void LoadTableBesideImage(const std::uint8_t* table, std::size_t size) {
    std::uint32_t words[2] = {0, 0};
    if (size >= 8) std::memcpy(words, table, 8);
    const std::size_t pixels = words[0] <= 256 && words[1] <= 256 ? std::size_t(words[0]) * words[1] * 4 : 4;
    const auto image = std::make_shared<const std::vector<std::uint8_t>>(pixels, 0);
    engine::SpriteAtlas atlas;
    if (!atlas.LoadSealed({table, size}, image, *image)) return;
    if (atlas.pixels().size() != std::size_t(atlas.width()) * atlas.height() * 4) __builtin_trap();
    const auto pieces = atlas.SavePieces();
    if (!std::equal(pieces[0]->begin(), pieces[0]->end(), table, table + size)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    if (size < 1) return 0;
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    if (data[0] % 3 == 2) {
        LoadTableBesideImage(body, length);
    } else if (data[0] % 3 == 0) {
        const auto file = fuzz::Scratch("atlas.bake", fuzz::Text(body, length));
        std::uint64_t key = 0;
        if (length >= 16) {
            for (int i = 0; i < 8; ++i) key |= std::uint64_t(body[8 + i]) << (8 * i);
        }
        const engine::ArtCache cache(file.parent_path());
        auto payload = cache.Read("atlas", key);
        const auto mapped = cache.Map("atlas", key);
        if (payload.has_value() != mapped.has_value()) __builtin_trap();
        if (mapped) {
            if (!std::equal(payload->begin(), payload->end(), mapped->payload.begin(), mapped->payload.end())) __builtin_trap();
            LoadAtlasSealed(*mapped);
        }
        if (payload) LoadAtlas(std::move(*payload));
    } else {
        LoadAtlas(std::vector<std::uint8_t>(body, body + length));
    }
    return 0;
}
