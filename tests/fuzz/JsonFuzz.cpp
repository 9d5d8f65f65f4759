// JsonValue::Parse, the one door of every JSON reader (tables, scene and art files, replies),
// and the walks done on what it returns.
#include <cstddef>
#include <cstdint>

#include "engine/storage/Json.h"
#include "fuzz/FuzzSupport.h"

namespace {
std::size_t Walk(const engine::JsonValue& v) {
    std::size_t n = 1;
    for (const std::string& key : v.Keys()) n += Walk(v[key]);
    if (v.IsArray())
        for (std::size_t i = 0; i < v.size(); ++i) n += Walk(v[i]);
    (void)v.AsInt();
    (void)v.AsInt64();
    (void)v.AsFloat();
    (void)v.ValueText();
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const auto parsed = engine::JsonValue::Parse(fuzz::Text(data, size));
    if (!parsed) return 0;
    Walk(*parsed);
    const engine::JsonValue copy = *parsed;
    const auto again = engine::JsonValue::Parse(copy.Dump());
    if (!again || !(*again == copy)) __builtin_trap();   // what we write we must read back
    return 0;
}
