#pragma once
// The bridge to Java classes, the same code on Android and on a desktop JVM: open a class, read
// a static field, create an object, call static and instance methods by name. Methods are
// picked on the Java side by name and by the kinds of the arguments given (int, float, bool,
// text, object), so callers never write JNI signatures.
//
// Threads: every operation may be called from any thread; a thread the VM does not know is
// attached on first use and detached when it ends. Handles are global references, released
// when the last copy goes. Every failure, including a Java exception, throws JavaError.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/java/JavaError.h"

namespace engine::java {

/// Java text: absent stands for a Java null String.
using Text = std::optional<std::string>;

class JavaClass;
class JavaValue;

/// A reference to a Java object (or null). Copies share the reference.
class JavaObject {
public:
    JavaObject() = default;

    bool IsNull() const { return ref_ == nullptr; }
    explicit operator bool() const { return ref_ != nullptr; }
    /// True when both refer to the same Java object (two nulls are the same).
    bool IsSameObject(const JavaObject& other) const;

    /// Calls the public instance method `method` with `args`. R is void, std::int32_t, float,
    /// bool, Text or JavaObject; a result of another kind throws JavaError.
    template <class R = void>
    R Call(std::string_view method, std::initializer_list<JavaValue> args = {}) const;

    /// The object's class.
    JavaClass GetClass() const;
    /// The elements of an object array (this must be one; a null array gives no elements).
    std::vector<JavaObject> Elements() const;
    /// The object's toString (absent for a null object).
    Text ToString() const;

    /// The opaque global reference (a jobject) for the bridge's own code.
    void* Raw() const;

    /// The owner of the global reference; made only by the bridge's own code.
    struct Ref;
    explicit JavaObject(std::shared_ptr<const Ref> ref) : ref_(std::move(ref)) {}

private:
    std::shared_ptr<const Ref> ref_;
};

/// A Java class object, with static access.
class JavaClass : public JavaObject {
public:
    JavaClass() = default;
    explicit JavaClass(JavaObject classObject) : JavaObject(std::move(classObject)) {}

    /// Opens a class by its dotted name ("com.pivra.sdkproxy.SdkProxy"), through the class loader
    /// of the application's own classes, so that it works on any thread.
    static JavaClass Open(std::string_view className);

    /// Calls the public static method `method`; R as for JavaObject::Call.
    template <class R = void>
    R CallStatic(std::string_view method, std::initializer_list<JavaValue> args = {}) const;
    /// Reads the public static field `field`; R as for JavaObject::Call.
    template <class R = JavaObject>
    R GetStatic(std::string_view field) const;
    /// Creates an object with the public constructor that accepts `args`.
    JavaObject New(std::initializer_list<JavaValue> args = {}) const;
};

/// An argument or a result crossing the bridge.
class JavaValue {
public:
    enum class Kind { None, Int, Float, Bool, String, Object };

    JavaValue() = default;                                  ///< no value (a void result)
    JavaValue(std::int32_t v) : v_(v) {}
    JavaValue(float v) : v_(v) {}
    JavaValue(bool v) : v_(v) {}
    JavaValue(const char* v) : v_(Text(v)) {}
    JavaValue(std::string v) : v_(Text(std::move(v))) {}
    JavaValue(Text v) : v_(std::move(v)) {}                 ///< absent: a null String
    JavaValue(JavaObject v) : v_(std::move(v)) {}           ///< a null handle: a null object
    JavaValue(std::nullptr_t) : v_(JavaObject()) {}         ///< a null object

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    /// The value as the given kind; a value of another kind throws JavaError naming `what`.
    std::int32_t AsInt(std::string_view what = "value") const;
    float AsFloat(std::string_view what = "value") const;
    bool AsBool(std::string_view what = "value") const;
    const Text& AsText(std::string_view what = "value") const;
    const JavaObject& AsObject(std::string_view what = "value") const;

private:
    std::variant<std::monostate, std::int32_t, float, bool, Text, JavaObject> v_;
};

namespace detail {
JavaValue CallInstance(const JavaObject& target, std::string_view method,
                       std::initializer_list<JavaValue> args, JavaValue::Kind want);
JavaValue CallStatic(const JavaClass& cls, std::string_view method,
                     std::initializer_list<JavaValue> args, JavaValue::Kind want);
JavaValue GetStatic(const JavaClass& cls, std::string_view field, JavaValue::Kind want);

template <class R> constexpr JavaValue::Kind KindOf();
template <> constexpr JavaValue::Kind KindOf<void>() { return JavaValue::Kind::None; }
template <> constexpr JavaValue::Kind KindOf<std::int32_t>() { return JavaValue::Kind::Int; }
template <> constexpr JavaValue::Kind KindOf<float>() { return JavaValue::Kind::Float; }
template <> constexpr JavaValue::Kind KindOf<bool>() { return JavaValue::Kind::Bool; }
template <> constexpr JavaValue::Kind KindOf<Text>() { return JavaValue::Kind::String; }
template <> constexpr JavaValue::Kind KindOf<JavaObject>() { return JavaValue::Kind::Object; }

template <class R>
R As(JavaValue&& v, std::string_view what) {
    if constexpr (std::is_same_v<R, void>) {
        (void)v; (void)what;
    } else if constexpr (std::is_same_v<R, std::int32_t>) {
        return v.AsInt(what);
    } else if constexpr (std::is_same_v<R, float>) {
        return v.AsFloat(what);
    } else if constexpr (std::is_same_v<R, bool>) {
        return v.AsBool(what);
    } else if constexpr (std::is_same_v<R, Text>) {
        return v.AsText(what);
    } else {
        return v.AsObject(what);
    }
}
}  // namespace detail

template <class R>
R JavaObject::Call(std::string_view method, std::initializer_list<JavaValue> args) const {
    return detail::As<R>(detail::CallInstance(*this, method, args, detail::KindOf<R>()), method);
}

template <class R>
R JavaClass::CallStatic(std::string_view method, std::initializer_list<JavaValue> args) const {
    return detail::As<R>(detail::CallStatic(*this, method, args, detail::KindOf<R>()), method);
}

template <class R>
R JavaClass::GetStatic(std::string_view field) const {
    return detail::As<R>(detail::GetStatic(*this, field, detail::KindOf<R>()), field);
}

}  // namespace engine::java
