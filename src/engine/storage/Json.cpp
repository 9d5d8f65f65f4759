/*
 * Wraps a JSON tree in a value type whose copies are cheap and behave as independent. Each
 * JsonValue holds a shared owner of a whole tree (root_) and a pointer to one node in it (node_);
 * lookups return views that share the owner, so a child stays readable after its parent is gone.
 * Writers go through Access::Mutable, which first gives the value a tree of its own when the
 * present one is shared. Reads of the wrong type or of a missing member give null, zero or empty
 * rather than an error, while Parse reports failures as a Result.
 */
#include "engine/storage/Json.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Ordered, so that objects keep document order when written back.
using Json = nlohmann::ordered_json;

// What a value with no tree points at, so node_ need not be tested for null. It is shared by such
// values and is not written: Mutable replaces it with a private node first.
const Json& NullNode() {
    static const Json null;
    return null;
}

// Truncates toward zero and clamps, since casting a double outside the target's range is
// undefined. For 32 bits, -7.9 gives -7, 3e9 gives 2147483647, and the infinities give the two
// ends; NaN gives 0.
template <class Int>
Int TruncateClamped(double d) {
    if (std::isnan(d)) return 0;
    // Bounds as doubles: the maximum of a 64-bit integer is not exact as a double, so compare
    // against 2^63 (2^31) and clamp at or above it.
    constexpr double upper = -static_cast<double>(std::numeric_limits<Int>::min());
    if (d >= upper) return std::numeric_limits<Int>::max();
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(d);
}

// The library keeps signed, unsigned and real numbers as separate kinds, and each needs its own
// range check. Anything that is not a number gives 0.
template <class Int>
Int IntegerOf(const Json& j) {
    switch (j.type()) {
    case Json::value_t::number_integer: {
        const std::int64_t v = j.get<std::int64_t>();
        if (v > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
        if (v < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
        return static_cast<Int>(v);
    }
    case Json::value_t::number_unsigned: {
        const std::uint64_t v = j.get<std::uint64_t>();
        // The limit is widened to unsigned so that the comparison has no sign trouble. 4294967295
        // read as 32 bits gives 2147483647, where a bare cast would give -1.
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
        return static_cast<Int>(v);
    }
    case Json::value_t::number_float:
        return TruncateClamped<Int>(j.get<double>());
    default:
        return 0;
    }
}

}  // namespace

// The casts between the stored pointers and the library's node type are kept here. root_ is empty
// only for the shared null; otherwise it owns the tree that node_ points into.
struct JsonValue::Access {
    static const Json& Node(const JsonValue& v) { return *static_cast<const Json*>(v.node_); }

    static JsonValue Make(Json j) {
        auto root = std::make_shared<Json>(std::move(j));
        JsonValue v;
        // Taken before root is moved from, after which get() would return null.
        v.node_ = root.get();
        v.root_ = std::move(root);
        return v;
    }

    static JsonValue View(const JsonValue& parent, const Json& child) {
        JsonValue v;
        v.root_ = parent.root_;
        v.node_ = &child;
        return v;
    }

    // The node, made private to this value first when its tree is shared or it is a view into a
    // larger tree: copy-on-write is what gives copies their independence.
    static Json& Mutable(JsonValue& v) {
        // Three cases lead to a copy: no tree (the shared null), a tree with other owners, and a
        // view below the root, even if it is the last owner. After b = a["x"], a b.Set(...) copies
        // just that node and a stays as it was. The copy is complete before the assignment
        // releases the old tree.
        if (!(v.root_ && v.root_.use_count() == 1 && v.node_ == v.root_.get())) v = Make(Node(v));
        return *static_cast<Json*>(v.root_.get());
    }
};

JsonValue::JsonValue() : node_(&NullNode()) {}
JsonValue::JsonValue(std::nullptr_t) : JsonValue() {}
JsonValue::JsonValue(bool value) : JsonValue(Access::Make(Json(value))) {}
JsonValue::JsonValue(double value) : JsonValue(Access::Make(Json(value))) {}
// A null pointer becomes an empty string, not a JSON null.
JsonValue::JsonValue(const char* text) : JsonValue(Access::Make(Json(std::string(text ? text : "")))) {}
JsonValue::JsonValue(std::string_view text) : JsonValue(Access::Make(Json(std::string(text)))) {}
JsonValue::JsonValue(const std::string& text) : JsonValue(Access::Make(Json(text))) {}

// Shares the tree; the two part at the first write to either.
JsonValue::JsonValue(const JsonValue& other) = default;
JsonValue::JsonValue(JsonValue&& other) noexcept : root_(std::move(other.root_)), node_(other.node_) {
    // The moved-from value no longer keeps the tree alive, so it must stop pointing into it; it
    // reads as null from here on.
    other.node_ = &NullNode();
}
JsonValue& JsonValue::operator=(const JsonValue& other) = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    // Without this test, moving a value onto itself would end with node_ at null.
    if (this != &other) {
        root_ = std::move(other.root_);
        node_ = other.node_;
        other.node_ = &NullNode();
    }
    return *this;
}
JsonValue::~JsonValue() = default;

JsonValue JsonValue::FromInteger(std::int64_t value) { return Access::Make(Json(value)); }
JsonValue JsonValue::FromUnsigned(std::uint64_t value) { return Access::Make(Json(value)); }

// One pass over the raw text, done before parsing so that no deep tree is ever built. It does not
// check that brackets match; the parser does. With maxDepth 1, "[[1]]" fails at byte 1, where the
// depth reaches 2.
Result<void> CheckJsonBounds(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        return Result<void>::Fail(fmt::format("document of {} bytes is larger than the bound of {} bytes", text.size(),
                                              limits.maxBytes));
    // Brackets inside strings do not nest; a backslash escapes the next character there.
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash as the last byte moves i past the end, which simply ends the loop.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limits.maxDepth)
                return Result<void>::Fail(fmt::format("nesting deeper than the bound of {} levels (byte {})",
                                                      limits.maxDepth, i));
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return Result<void>::Ok();
}

Result<JsonValue> JsonValue::Parse(std::string_view text) { return Parse(text, JsonLimits{}); }

Result<JsonValue> JsonValue::Parse(std::string_view text, const JsonLimits& limits) {
    if (const Result<void> bounds = CheckJsonBounds(text, limits); !bounds) return Result<JsonValue>::Fail(bounds.error());
    // parse_error derives from Json::exception, so it has to be caught first for its byte position
    // to be reported.
    try {
        return Result<JsonValue>::Ok(Access::Make(Json::parse(text)));
    } catch (const Json::parse_error& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 1, column 5: ...";
        // the bracketed identifier means nothing to a reader of the log.
        std::string_view message = e.what();
        if (const auto end = message.find("] "); end != std::string_view::npos) message.remove_prefix(end + 2);
        return Result<JsonValue>::Fail(fmt::format("{} (byte {})", message, e.byte));
    } catch (const Json::exception& e) {
        // A number beyond the range of a double ("1e400") is refused with out_of_range.
        std::string_view message = e.what();
        if (const auto end = message.find("] "); end != std::string_view::npos) message.remove_prefix(end + 2);
        return Result<JsonValue>::Fail(std::string(message));
    }
}

JsonValue JsonValue::Null() { return JsonValue(); }
JsonValue JsonValue::Object() { return Access::Make(Json::object()); }
JsonValue JsonValue::Array() { return Access::Make(Json::array()); }

bool JsonValue::IsNull() const { return Access::Node(*this).is_null(); }
bool JsonValue::IsObject() const { return Access::Node(*this).is_object(); }
bool JsonValue::IsArray() const { return Access::Node(*this).is_array(); }
bool JsonValue::IsString() const { return Access::Node(*this).is_string(); }
bool JsonValue::IsNumber() const { return Access::Node(*this).is_number(); }
// True for signed and unsigned integers alike; 3.0 in a text is a real and gives false.
bool JsonValue::IsInteger() const { return Access::Node(*this).is_number_integer(); }
bool JsonValue::IsBool() const { return Access::Node(*this).is_boolean(); }

// Missing keys and non-objects give null, so a chain such as v["a"]["b"] needs no checks in
// between.
JsonValue JsonValue::operator[](std::string_view key) const {
    const Json& j = Access::Node(*this);
    if (!j.is_object()) return JsonValue();
    const auto it = j.find(key);
    if (it == j.end()) return JsonValue();
    return Access::View(*this, *it);
}

JsonValue JsonValue::operator[](std::size_t index) const {
    const Json& j = Access::Node(*this);
    if (!j.is_array() || index >= j.size()) return JsonValue();
    return Access::View(*this, j[index]);
}

JsonValue JsonValue::operator[](int index) const {
    if (index < 0) return JsonValue();
    return (*this)[static_cast<std::size_t>(index)];
}

std::int32_t JsonValue::AsInt() const { return IntegerOf<std::int32_t>(Access::Node(*this)); }
std::int64_t JsonValue::AsInt64() const { return IntegerOf<std::int64_t>(Access::Node(*this)); }

double JsonValue::AsDouble() const {
    const Json& j = Access::Node(*this);
    return j.is_number() ? j.get<double>() : 0.0;
}

float JsonValue::AsFloat() const { return static_cast<float>(AsDouble()); }

std::string JsonValue::AsString() const {
    const Json& j = Access::Node(*this);
    return j.is_string() ? j.get<std::string>() : std::string();
}

// Only a JSON true counts: the number 1 and the string "true" both give false.
bool JsonValue::AsBool() const {
    const Json& j = Access::Node(*this);
    return j.is_boolean() && j.get<bool>();
}

// Strings come without quotes and numbers as JSON writes them; null, objects and arrays give an
// empty text.
std::string JsonValue::ValueText() const {
    const Json& j = Access::Node(*this);
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number() || j.is_boolean()) return j.dump();
    return std::string();
}

std::size_t JsonValue::size() const {
    const Json& j = Access::Node(*this);
    // The library reports size 1 for scalars, so containers are singled out.
    return j.is_object() || j.is_array() ? j.size() : 0;
}

std::vector<std::string> JsonValue::Keys() const {
    std::vector<std::string> keys;
    const Json& j = Access::Node(*this);
    if (!j.is_object()) return keys;
    keys.reserve(j.size());
    for (const auto& item : j.items()) keys.push_back(item.key());
    return keys;
}

// A member whose value is null counts as present, which operator[] cannot tell from a missing one.
bool JsonValue::Has(std::string_view key) const {
    const Json& j = Access::Node(*this);
    return j.is_object() && j.find(key) != j.end();
}

void JsonValue::Set(std::string_view key, const JsonValue& value) {
    const Json& current = Access::Node(*this);
    if (!current.is_null() && !current.is_object()) {
        assert(false && "JsonValue::Set on a value that is neither an object nor null");
        Log::Error(fmt::format("JsonValue: cannot set member \"{}\" on a {}", key, current.type_name()));
        return;
    }
    // Copy the member first: `value` may be a view into this very tree.
    Json member = Access::Node(value);
    // May replace the tree, so `current` must not be used after this.
    Json& j = Access::Mutable(*this);
    if (j.is_null()) j = Json::object();
    j[std::string(key)] = std::move(member);
}

void JsonValue::Push(const JsonValue& value) {
    const Json& current = Access::Node(*this);
    if (!current.is_null() && !current.is_array()) {
        assert(false && "JsonValue::Push on a value that is neither an array nor null");
        Log::Error(fmt::format("JsonValue: cannot push onto a {}", current.type_name()));
        return;
    }
    // Copied before the tree changes, as in Set: pushing [1] onto itself gives [1,[1]].
    Json element = Access::Node(value);
    Json& j = Access::Mutable(*this);
    if (j.is_null()) j = Json::array();
    j.push_back(std::move(element));
}

bool JsonValue::Remove(std::string_view key) {
    // Tested first so that a missing key does not cost a copy of a shared tree.
    if (!Has(key)) return false;
    Json& j = Access::Mutable(*this);
    // Looked up again after Mutable, since the iterator must belong to the private tree.
    j.erase(j.find(key));
    return true;
}

// Indent -1 means one compact line. The replace handler puts U+FFFD in place of invalid UTF-8,
// where the default would throw.
std::string JsonValue::Dump() const { return Access::Node(*this).dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string JsonValue::Dump(int indent) const {
    // A negative indent would select the compact form, so it is raised to 0, which still breaks
    // lines.
    return Access::Node(*this).dump(indent < 0 ? 0 : indent, ' ', false, Json::error_handler_t::replace);
}

// Compares content, not tree identity. Objects are ordered here, so the same members in another
// order are unequal.
bool JsonValue::operator==(const JsonValue& other) const { return Access::Node(*this) == Access::Node(other); }

}  // namespace engine
