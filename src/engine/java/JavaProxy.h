#pragma once
// Java interface proxies: Java objects that implement a named Java interface and whose method
// calls run C++ handlers, chosen by method name, on the calling Java thread. Arguments arrive
// converted by the method's parameter types: int as std::int32_t, float as float, boolean as
// bool, String as Text (absent for null), anything else as a JavaObject handle.
//
// Handlers must not let exceptions escape into Java: an exception thrown by a handler is turned
// into a Java RuntimeException carrying its message. Proxied methods are expected to return
// nothing; the methods of Object (equals, hashCode, toString) are answered by the bridge.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/java/JavaObject.h"

namespace engine::java {

/// The arguments of one proxied call.
using ProxyArgs = std::vector<JavaValue>;
/// A handler of one proxied method. Runs on the Java thread that called the method.
using ProxyMethod = std::function<void(const ProxyArgs& args)>;
/// Handlers by method name. Methods without a handler do nothing.
using ProxyMethods = std::unordered_map<std::string, ProxyMethod>;

/// A proxy whose handlers live as long as this owner: after destruction, calls the Java side
/// still makes are dropped. The owner must outlive calls already in flight.
class JavaProxy {
public:
    /// Creates the Java proxy object implementing `interfaceName` (dotted). Throws JavaError.
    JavaProxy(std::string_view interfaceName, ProxyMethods methods);
    ~JavaProxy();
    JavaProxy(const JavaProxy&) = delete;
    JavaProxy& operator=(const JavaProxy&) = delete;

    /// The Java object to hand to Java code.
    const JavaObject& object() const { return object_; }

    /// A proxy owned by the Java side alone: its handlers live until Java drops the object.
    static JavaObject Create(std::string_view interfaceName, ProxyMethods methods);

    struct Dispatch;

private:
    std::shared_ptr<Dispatch> dispatch_;
    JavaObject object_;
};

}  // namespace engine::java
