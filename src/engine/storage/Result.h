#pragma once
// The outcome of an operation that can fail on bad data or a bad environment (a missing file,
// broken JSON): either a value or a one-line error text meant for the log. Failures of this kind
// are reported, never thrown.
#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace engine {

template <class T>
class Result {
public:
    /// A success carrying `value`.
    static Result Ok(T value) { return Result(std::move(value)); }
    /// A failure; `error` says what went wrong and where (a path, a position).
    static Result Fail(std::string error) { return Result(std::nullopt, std::move(error)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    /// The value; reading it from a failure is a programmer error.
    const T& value() const& { assert(ok() && "Result::value() read from a failure"); return *value_; }
    T& value() & { assert(ok() && "Result::value() read from a failure"); return *value_; }
    T&& value() && { assert(ok() && "Result::value() read from a failure"); return std::move(*value_); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    /// The value, or `fallback` on failure.
    T valueOr(T fallback) const { return ok() ? *value_ : std::move(fallback); }

    /// The error text; empty on success.
    const std::string& error() const { return error_; }

private:
    explicit Result(T value) : value_(std::move(value)) {}
    Result(std::nullopt_t, std::string error) : error_(std::move(error)) {}

    std::optional<T> value_;
    std::string error_;
};

/// An outcome without a value: success, or an error text.
template <>
class Result<void> {
public:
    static Result Ok() { return Result(std::string(), true); }
    static Result Fail(std::string error) { return Result(std::move(error), false); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    Result(std::string error, bool ok) : error_(std::move(error)), ok_(ok) {}

    std::string error_;
    bool ok_;
};

}  // namespace engine
