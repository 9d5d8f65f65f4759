#pragma once
// Reads the art data files of assets/art/ (knives, wheels, effects, sounds): typed member reads
// that remember the first problem, named by file and member path ("knives.json: \"knives[3].blade\"
// must be one of ..."), so that a bad edit is reported at start with where it is. Main thread or
// any single thread.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "engine/core/Math.h"
#include "engine/storage/Json.h"
#include "engine/storage/Result.h"

namespace scene::art {

class ArtReader {
public:
    /// `file` is the name used in messages ("knives.json").
    explicit ArtReader(std::string file) : file_(std::move(file)) {}

    /// Reads and parses `path`; on failure records the error and returns null.
    engine::JsonValue Open(const std::filesystem::path& path);

    /// Records a problem with the member at `where` (only the first one is kept).
    void Fail(const std::string& where, const std::string& what);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    /// A number; `fallback` when the member is absent (a non-number, or one beyond the float
    /// range, is an error).
    float Number(const engine::JsonValue& v, const std::string& where, float fallback);
    /// A number that must be present.
    float Number(const engine::JsonValue& v, const std::string& where);
    /// A number that must be present and within [lo, hi].
    float Number(const engine::JsonValue& v, const std::string& where, float lo, float hi);
    /// An integer (a real truncates toward zero); `fallback` when the member is absent. A
    /// non-number, or a number outside the 32-bit range, is an error.
    int Integer(const engine::JsonValue& v, const std::string& where, int fallback);
    /// An integer that must be present.
    int Integer(const engine::JsonValue& v, const std::string& where);
    /// An integer that must be present and within [lo, hi]; `lo` on failure.
    int Integer(const engine::JsonValue& v, const std::string& where, int lo, int hi);
    /// A 32-bit unsigned integer (seeds); `fallback` when absent. Negative or too large is an error.
    std::uint32_t Unsigned(const engine::JsonValue& v, const std::string& where, std::uint32_t fallback);
    /// A text that must be present.
    std::string Text(const engine::JsonValue& v, const std::string& where);
    /// A text that must be one of `allowed`; `fallback` when absent.
    std::string Choice(const engine::JsonValue& v, const std::string& where, std::initializer_list<const char*> allowed,
                       const char* fallback);
    /// A colour written "#rrggbb" or "#rrggbbaa".
    engine::Color Colour(const engine::JsonValue& v, const std::string& where);
    /// A colour, `fallback` when absent.
    engine::Color Colour(const engine::JsonValue& v, const std::string& where, const engine::Color& fallback);
    bool Flag(const engine::JsonValue& v, const std::string& where, bool fallback);

private:
    std::string file_;
    std::string error_;
};

/// "a[3]" style member paths.
inline std::string At(const std::string& list, std::size_t index) { return list + "[" + std::to_string(index) + "]"; }

}  // namespace scene::art
