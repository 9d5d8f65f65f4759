#pragma once
// Shared by the libFuzzer harnesses: the input as text, and a scratch file for readers that
// take a path. Each harness is one process; nothing here is thread-safe.
#include <unistd.h>   // getpid

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Writes `text` to a per-process scratch file and returns its path.
inline std::filesystem::path Scratch(std::string_view name, std::string_view text) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("wg-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const auto path = dir / std::string(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
    return path;
}

/// Readers log what they refuse; thousands of runs a second would drown the fuzzer's output.
inline void QuietLog() {
    static const bool once = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)once;
}

}  // namespace fuzz
