#pragma once
// The error of the Java bridge: a Java exception thrown by called Java code, or a failure of
// the bridge itself (no VM, no such class or method, a result of the wrong kind).
#include <optional>
#include <stdexcept>
#include <string>

namespace engine::java {

class JavaError : public std::runtime_error {
public:
    /// `javaClass` is the exception's class name ("java.lang.IllegalStateException"), empty for
    /// failures of the bridge itself; `javaMessage` its getMessage (absent when null).
    JavaError(std::string what, std::string javaClass = {}, std::optional<std::string> javaMessage = {})
        : std::runtime_error(std::move(what)), javaClass_(std::move(javaClass)),
          javaMessage_(std::move(javaMessage)) {}

    const std::string& javaClass() const { return javaClass_; }
    const std::optional<std::string>& javaMessage() const { return javaMessage_; }

private:
    std::string javaClass_;
    std::optional<std::string> javaMessage_;
};

}  // namespace engine::java
