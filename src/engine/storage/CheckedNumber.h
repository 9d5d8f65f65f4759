#pragma once
// Checked numeric conversion for every reader of outside input (data tables, scene and art
// files, the SDK sandbox file, replies). A value read from outside is checked against the range
// of the type it lands in *before* it is converted, so a 1e300, a NaN, a 2^64 - 1 or a negative
// count never reaches a cast (which would be undefined behaviour or a silent wrap).
//
// Integer targets take a real by truncating it toward zero: 7.9 gives 7, -0.5 gives 0. A real
// target (float, double) takes any finite value within its range. Out-of-range, NaN and
// infinite values give nullopt, or with the file and field names a one-line error for the log.
#include <cmath>
#include <concepts>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/storage/Result.h"

namespace engine {

/// `value` as a `To`, or nullopt when it does not fit (see above). `From` and `To` are any
/// arithmetic types other than bool.
template <class To, class From>
    requires(std::is_arithmetic_v<To> && std::is_arithmetic_v<From> && !std::same_as<To, bool> &&
             !std::same_as<From, bool>)
std::optional<To> CheckedNumber(From value) {
    if constexpr (std::is_floating_point_v<From>) {
        if (!std::isfinite(value)) return std::nullopt;
        if constexpr (std::is_floating_point_v<To>) {
            if (static_cast<long double>(value) > static_cast<long double>(std::numeric_limits<To>::max()) ||
                static_cast<long double>(value) < static_cast<long double>(std::numeric_limits<To>::lowest()))
                return std::nullopt;
            return static_cast<To>(value);
        } else {
            const long double t = std::trunc(static_cast<long double>(value));
            // The bounds of every integer type up to 64 bits are exact in long double (or, for
            // the maximum, max + 1 is a power of two and exact), so these comparisons are exact.
            const long double upper = static_cast<long double>(std::numeric_limits<To>::max()) + 1.0L;
            const long double lower = static_cast<long double>(std::numeric_limits<To>::lowest());
            if (!(t >= lower && t < upper)) return std::nullopt;
            return static_cast<To>(t);
        }
    } else if constexpr (std::is_floating_point_v<To>) {
        return static_cast<To>(value);
    } else {
        if (!std::in_range<To>(value)) return std::nullopt;
        return static_cast<To>(value);
    }
}

/// As above, with an error naming the file (or other source) and field when it does not fit:
/// "<source>: field "<field>": <value> is out of range (<lowest> to <max>)".
template <class To, class From>
Result<To> CheckedNumber(From value, std::string_view source, std::string_view field) {
    if (const std::optional<To> v = CheckedNumber<To>(value)) return Result<To>::Ok(*v);
    std::string shown;
    if constexpr (std::is_floating_point_v<From>) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(value));
        shown = buffer;
    } else {
        shown = std::to_string(value);
    }
    std::string bounds;
    if constexpr (std::is_floating_point_v<To>) bounds = "a finite number";
    else bounds = std::to_string(std::numeric_limits<To>::lowest()) + " to " + std::to_string(std::numeric_limits<To>::max());
    return Result<To>::Fail(std::string(source) + ": field \"" + std::string(field) + "\": " + shown +
                            " is out of range (" + bounds + ")");
}

}  // namespace engine
