#pragma once
// JsonValue: a JSON node (object, array, string, number, boolean or null) with forgiving reads,
// the way the game's data tables and replies are read:
//   - a missing member, an index past the end, or indexing something that is not an object /
//     array reads as null; reads never throw and never fail;
//   - AsInt of a non-number gives 0 (a fractional number truncates toward zero, a number out of
//     range clamps); AsFloat of a non-number 0; AsString of a non-string ""; AsBool of a
//     non-boolean false.
// Objects keep their members in document (or insertion) order, so Dump writes them back in
// that order.
//
// Value semantics: a copy is independent of its source (copies share storage until one of them
// is changed, so copying and indexing are cheap). Indexing gives a value too: to change a
// nested member, change a copy and Set it back.
//
// The JSON library behind it stays out of this header. Not synchronised: a value may be used by
// one thread at a time (distinct values, copies included, on any threads).
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/storage/Result.h"

namespace engine {

/// Bounds on a JSON text from outside. Deep nesting would exhaust the stack of every recursive
/// walk (copy, dump, comparison), and a huge document the memory; both are refused before any
/// node is built.
struct JsonLimits {
    /// Deepest nesting of arrays and objects (the top-level value is depth 1).
    std::size_t maxDepth = 64;
    /// Largest document, in bytes of text.
    std::size_t maxBytes = 8u << 20;
};

/// Checks `text` against `limits` without parsing it: fails with the byte offset of the first
/// bracket past the depth bound, or with the size when the text is too long. Readers that parse
/// JSON with the library directly call this first.
Result<void> CheckJsonBounds(std::string_view text, const JsonLimits& limits = {});

class JsonValue {
public:
    /// null.
    JsonValue();
    JsonValue(std::nullptr_t);
    JsonValue(bool value);
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    JsonValue(T value) : JsonValue(FromIntegral(value)) {}
    JsonValue(double value);
    JsonValue(const char* text);
    JsonValue(std::string_view text);
    JsonValue(const std::string& text);

    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    /// Parses a whole JSON text within the default `JsonLimits` (64 levels, 8 MiB). On failure
    /// the error gives the position (line, column and byte) and what was expected, or which
    /// bound the text passes.
    static Result<JsonValue> Parse(std::string_view text);
    /// As Parse, within `limits`.
    static Result<JsonValue> Parse(std::string_view text, const JsonLimits& limits);
    static JsonValue Null();
    /// An empty object.
    static JsonValue Object();
    /// An empty array.
    static JsonValue Array();

    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    /// Any number, integer or not.
    bool IsNumber() const;
    /// A number written without fraction or exponent.
    bool IsInteger() const;
    bool IsBool() const;

    /// The member `key`; null when absent or when this is not an object.
    JsonValue operator[](std::string_view key) const;
    JsonValue operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    /// The element at `index`; null when past the end or when this is not an array.
    JsonValue operator[](std::size_t index) const;
    JsonValue operator[](int index) const;

    /// 32-bit integer read: numbers truncate toward zero and clamp to the range; anything else 0.
    std::int32_t AsInt() const;
    /// As AsInt, in 64 bits.
    std::int64_t AsInt64() const;
    float AsFloat() const;
    double AsDouble() const;
    /// The string's text; "" for anything else.
    std::string AsString() const;
    bool AsBool() const;
    /// The value's text: a string's own text, a number as written in JSON ("12", "0.5"),
    /// "true"/"false", and "" for null, objects and arrays. For readers that parse numbers held
    /// either as JSON numbers or as strings.
    std::string ValueText() const;

    /// Members of an object, elements of an array; 0 otherwise.
    std::size_t size() const;
    /// The member names of an object in order; empty otherwise.
    std::vector<std::string> Keys() const;
    /// True when this is an object with the member `key`.
    bool Has(std::string_view key) const;

    /// Sets the member `key` (replacing it, or appending it at the end). A null becomes an
    /// object first; on any other non-object this is a programmer error (assert; the call is
    /// refused with an Error log line when asserts are off).
    void Set(std::string_view key, const JsonValue& value);
    /// Appends an element. A null becomes an array first; on any other non-array, as for Set.
    void Push(const JsonValue& value);
    /// Removes the member `key` of an object; false when there was none.
    bool Remove(std::string_view key);

    /// Compact JSON text. Invalid UTF-8 in strings is written as U+FFFD.
    std::string Dump() const;
    /// Pretty JSON text with `indent` spaces per level.
    std::string Dump(int indent) const;

    /// Structural equality (numbers compare by value).
    bool operator==(const JsonValue& other) const;

private:
    static JsonValue FromInteger(std::int64_t value);
    static JsonValue FromUnsigned(std::uint64_t value);
    template <std::integral T>
    static JsonValue FromIntegral(T value) {
        if constexpr (std::is_signed_v<T>) return FromInteger(static_cast<std::int64_t>(value));
        else return FromUnsigned(static_cast<std::uint64_t>(value));
    }

    struct Access;  // the library-side view of root_ and node_

    // The tree this value lives in, and the node within it. Shared by copies until one changes.
    std::shared_ptr<void> root_;
    const void* node_;
};

}  // namespace engine
