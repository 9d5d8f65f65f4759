/*
 * Turns JSON members into numbers, texts, colours and flags while keeping a single error message
 * for the whole read. Each reader checks the type, records a failure under the file name and
 * member path, and still returns a value, so a caller can read a document straight through and
 * test ok() once at the end. The readers with a fallback take null as absent. The error text is
 * written only while it is empty, so the earliest failure is the one reported.
 */
#include "scene/art/ArtReader.h"

#include <cstdlib>

#include "engine/storage/CheckedNumber.h"
#include "engine/storage/Files.h"

namespace scene::art {

engine::JsonValue ArtReader::Open(const std::filesystem::path& path) {
    auto text = engine::Files::ReadAllText(path);
    if (!text) {
        if (error_.empty()) error_ = file_ + ": " + text.error();
        return {};
    }
    auto parsed = engine::JsonValue::Parse(*text);
    if (!parsed) {
        if (error_.empty()) error_ = file_ + " is not JSON: " + parsed.error();
        return {};
    }
    // A document with another top level is still returned; only ok() tells the caller that it was
    // refused.
    if (!parsed->IsObject() && error_.empty()) error_ = file_ + ": the top level must be an object";
    return *parsed;
}

void ArtReader::Fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = file_ + ": \"" + where + "\" " + what;
}

float ArtReader::Number(const engine::JsonValue& v, const std::string& where, float fallback) {
    return v.IsNull() ? fallback : Number(v, where);
}

float ArtReader::Number(const engine::JsonValue& v, const std::string& where) {
    if (!v.IsNumber()) {
        Fail(where, "must be a number");
        return 0;
    }
    // The conversion gets the file and member for its own message, so that message is stored as it
    // is instead of going through Fail.
    const auto n = engine::CheckedNumber<float>(v.AsDouble(), file_, where);
    if (!n) {
        if (error_.empty()) error_ = n.error();
        return 0;
    }
    return *n;
}

float ArtReader::Number(const engine::JsonValue& v, const std::string& where, float lo, float hi) {
    const float n = Number(v, where);
    // A non-number has been reported already and comes back as 0, so only real numbers are held to
    // the range. With lo 1 and hi 8, a 12 records an error and gives 1.
    if (v.IsNumber() && (n < lo || n > hi)) {
        Fail(where, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        return lo;
    }
    return n;
}

int ArtReader::Integer(const engine::JsonValue& v, const std::string& where, int fallback) {
    return v.IsNull() ? fallback : Integer(v, where);
}

int ArtReader::Integer(const engine::JsonValue& v, const std::string& where) {
    if (!v.IsNumber()) {
        Fail(where, "must be a number");
        return 0;
    }
    const auto n = engine::CheckedNumber<int>(v.AsDouble(), file_, where);
    if (!n) {
        if (error_.empty()) error_ = n.error();
        return 0;
    }
    return *n;
}

// Unlike Integer, a wrong type or an out-of-range number gives back the fallback instead of 0; the
// error is recorded all the same.
std::uint32_t ArtReader::Unsigned(const engine::JsonValue& v, const std::string& where, std::uint32_t fallback) {
    if (v.IsNull()) return fallback;
    if (!v.IsNumber()) {
        Fail(where, "must be a number");
        return fallback;
    }
    const auto n = engine::CheckedNumber<std::uint32_t>(v.AsDouble(), file_, where);
    if (!n) {
        if (error_.empty()) error_ = n.error();
        return fallback;
    }
    return *n;
}

int ArtReader::Integer(const engine::JsonValue& v, const std::string& where, int lo, int hi) {
    const int n = Integer(v, where);
    if (v.IsNumber() && (n < lo || n > hi)) {
        Fail(where, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        return lo;
    }
    return n;
}

std::string ArtReader::Text(const engine::JsonValue& v, const std::string& where) {
    if (!v.IsString()) {
        Fail(where, "must be a text");
        return {};
    }
    return v.AsString();
}

std::string ArtReader::Choice(const engine::JsonValue& v, const std::string& where,
                              std::initializer_list<const char*> allowed, const char* fallback) {
    if (v.IsNull()) return fallback;
    const std::string s = Text(v, where);
    for (const char* a : allowed)
        if (s == a) return s;
    std::string list;
    for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    // If the value was not a text, Text has recorded that already and Fail keeps the earlier
    // message.
    Fail(where, "must be one of " + list + " (is \"" + s + "\")");
    return fallback;
}

engine::Color ArtReader::Colour(const engine::JsonValue& v, const std::string& where) {
    const std::string s = Text(v, where);
    if (!v.IsString()) return {};
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
        Fail(where, "must be a colour #rrggbb or #rrggbbaa");
        return {};
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(s.c_str() + 1, &end, 16);
    // strtoul stops at the first character that is not a hex digit, so "#12g456" ends after "12"
    // and is refused here.
    if (end != s.c_str() + s.size()) {
        Fail(where, "must be a colour #rrggbb or #rrggbbaa");
        return {};
    }
    if (s.size() == 7) return engine::Color::Hex(unsigned(value));
    // Eight digits run from the top byte down as red, green, blue, alpha: #ff800040 gives 255,
    // 128, 0, 64.
    return engine::Color::Bytes(int((value >> 24) & 0xff), int((value >> 16) & 0xff), int((value >> 8) & 0xff),
                                int(value & 0xff));
}

engine::Color ArtReader::Colour(const engine::JsonValue& v, const std::string& where, const engine::Color& fallback) {
    return v.IsNull() ? fallback : Colour(v, where);
}

bool ArtReader::Flag(const engine::JsonValue& v, const std::string& where, bool fallback) {
    if (v.IsNull()) return fallback;
    // A number such as 0 or 1 is not taken as a flag.
    if (!v.IsBool()) {
        Fail(where, "must be true or false");
        return fallback;
    }
    return v.AsBool();
}

}  // namespace scene::art
