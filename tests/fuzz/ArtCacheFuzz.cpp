// The baked-art cache: the first byte picks what the rest is.
//   0  a cache file (<name>.bake): read and mapped under the key it names, so that the size
//      and hash checks are reached; a payload that passes them is then read as a saved atlas,
//      copied and in place
//   1  a saved sprite atlas, as the cache hands it over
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
    if (!atlas.TakeMips()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    if (size < 1) return 0;
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    if (data[0] % 2 == 0) {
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
