/*
 * Chains one hash through the art version and then each found file's relative path and bytes, so
 * the key follows edits, renames and added files.
 */
#include "scene/art/ArtVersion.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "engine/storage/ArtCache.h"
#include "engine/storage/Files.h"

namespace scene::art {

std::uint64_t ArtDataKey(const std::filesystem::path& assets) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(assets, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no specified order; unsorted, the same files could give different
    // keys.
    std::sort(files.begin(), files.end());
    std::uint64_t key = engine::HashBytes(&kArtVersion, sizeof kArtVersion);
    for (const auto& file : files) {
        // Relative, with forward slashes: the key does not depend on where the folder lies.
        const std::string relative = file.lexically_relative(assets).generic_string();
        key = engine::HashBytes(relative.data(), relative.size(), key);
        const auto bytes = engine::Files::ReadAllBytes(file);
        if (bytes) key = engine::HashBytes(bytes->data(), bytes->size(), key);
    }
    return key;
}

}  // namespace scene::art
