#pragma once
// The version of the code that paints the game's art, and the key baked art is cached under.
// Bump kArtVersion with every change to how a sprite, icon or wheel face is painted: the cache
// key is made of it and of every byte of the art data, so cached art made by other code or
// from other data is never used.
#include <cstdint>
#include <filesystem>

namespace scene::art {

inline constexpr std::uint64_t kArtVersion = 1;

/// The key of everything under `assets` (each file's path relative to it and its bytes, in
/// path order) and kArtVersion. Files that cannot be read count as empty.
std::uint64_t ArtDataKey(const std::filesystem::path& assets);

}  // namespace scene::art
