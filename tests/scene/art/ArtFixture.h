#pragma once
// Where the shipped art data lives, and small helpers for writing broken copies of it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>   // getpid

namespace scene::art::testing {

inline std::filesystem::path AssetsDir() {
    if (const char* env = std::getenv("WG_ASSETS_DIR")) return env;
    return WG_ASSETS_DIR;
}
inline std::filesystem::path ArtFile(const char* name) { return AssetsDir() / "art" / name; }

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::filesystem::path TempDir() {
    return std::filesystem::temp_directory_path() / ("wg-art-" + std::to_string(::getpid()));
}

/// Writes `text` to a fresh file named `name` in a private temporary folder and returns its path.
inline std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
    const auto dir = TempDir();
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

/// Removes what WriteTemp wrote (call at the end of a test that used it).
inline void RemoveTemp() {
    std::error_code ignored;
    std::filesystem::remove_all(TempDir(), ignored);
}

/// `text` with the first occurrence of `from` replaced by `to` (the test fails to find it otherwise).
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace scene::art::testing
