/*
 * Calls Java from C++ over JNI and turns the results and exceptions into C++ values. A call boxes
 * its arguments into an object array with a string of kind letters, passes both to a static method
 * of a Java helper class, checks for an exception and unboxes the answer into the kind the caller
 * asked for. Local references live in a LocalFrame for the length of a call; whatever outlives it
 * is either copied, as strings and numbers are, or held by a shared global reference. Class and
 * method ids come from the cache behind jni::Get. Failures surface as JavaError, with the Java
 * exception cleared first.
 */
#include "engine/java/JavaObject.h"

#include <fmt/format.h>

#include "engine/java/JniSupport.h"

namespace engine::java {

// The one owner of a global reference; copies of a JavaObject share it.
struct JavaObject::Ref {
    jobject global = nullptr;
    ~Ref() {
        // Null when Wrap failed to get a global reference and the half-made Ref is being
        // destroyed.
        if (global == nullptr) return;
        try {
            // Runs on whichever thread drops the last copy. Env may throw, and an exception
            // leaving a destructor would end the program, hence the catch.
            jni::Env()->DeleteGlobalRef(global);
        } catch (const JavaError&) {
            // The VM is gone (process exit); nothing is left to release.
        }
    }
};

namespace {

const char* KindName(JavaValue::Kind k) {
    switch (k) {
        case JavaValue::Kind::None: return "nothing";
        case JavaValue::Kind::Int: return "int";
        case JavaValue::Kind::Float: return "float";
        case JavaValue::Kind::Bool: return "boolean";
        case JavaValue::Kind::String: return "String";
        case JavaValue::Kind::Object: return "object";
    }
    return "?";
}

// Being noreturn, it lets the As functions below go straight on to std::get after the check.
[[noreturn]] void WrongKind(std::string_view what, JavaValue::Kind want, JavaValue::Kind got) {
    throw JavaError(fmt::format("{}: expected {}, got {}", what, KindName(want), KindName(got)));
}

// Expects a code point outside the surrogate range, which FromJava ensures. For example, 0x20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// ---- JavaValue ----

std::int32_t JavaValue::AsInt(std::string_view what) const {
    // The kind must match exactly; an Int is not converted for AsFloat, nor the other way round.
    if (kind() != Kind::Int) WrongKind(what, Kind::Int, kind());
    return std::get<std::int32_t>(v_);
}
float JavaValue::AsFloat(std::string_view what) const {
    if (kind() != Kind::Float) WrongKind(what, Kind::Float, kind());
    return std::get<float>(v_);
}
bool JavaValue::AsBool(std::string_view what) const {
    if (kind() != Kind::Bool) WrongKind(what, Kind::Bool, kind());
    return std::get<bool>(v_);
}
const Text& JavaValue::AsText(std::string_view what) const {
    // A null Java string still has kind String, so it passes this check and comes back as an empty
    // optional. The reference points into this value and lives no longer than it.
    if (kind() != Kind::String) WrongKind(what, Kind::String, kind());
    return std::get<Text>(v_);
}
const JavaObject& JavaValue::AsObject(std::string_view what) const {
    if (kind() != Kind::Object) WrongKind(what, Kind::Object, kind());
    return std::get<JavaObject>(v_);
}

// ---- JNI support ----

namespace jni {

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    // A failed push leaves a Java OutOfMemoryError pending, which is cleared because the JavaError
    // takes its place. As the constructor throws, the destructor does not run and no unmatched pop
    // follows.
    if (env_->PushLocalFrame(capacity) != 0) {
        env_->ExceptionClear();
        throw JavaError("out of Java local references");
    }
}
// Frees the local references made since the push, also while an exception unwinds. A function's
// return value is built before its frame is destroyed, so returning Wrap's or FromJava's result
// directly is fine.
LocalFrame::~LocalFrame() { env_->PopLocalFrame(nullptr); }

void ThrowIfPending(JNIEnv* env, std::string_view context) {
    if (!env->ExceptionCheck()) return;
    jthrowable t = env->ExceptionOccurred();
    // Cleared before anything else, since most JNI functions must not be called while an exception
    // is pending. The reference `t` keeps the exception itself alive for the questions below.
    env->ExceptionClear();
    std::string className = "java.lang.Throwable";
    Text message;
    if (env->PushLocalFrame(8) == 0) {
        // Looked up here rather than cached: this also serves while the cache is being built.
        jclass classClass = env->FindClass("java/lang/Class");
        jclass throwableClass = env->FindClass("java/lang/Throwable");
        if (classClass != nullptr && throwableClass != nullptr) {
            jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
            jmethodID getMessage = env->GetMethodID(throwableClass, "getMessage", "()Ljava/lang/String;");
            auto name = static_cast<jstring>(env->CallObjectMethod(env->GetObjectClass(t), getName));
            // If getName fails, the general name set above stays. The clear after it is needed
            // before getMessage can be called.
            if (!env->ExceptionCheck()) className = FromJava(env, name).value_or(className);
            env->ExceptionClear();
            auto msg = static_cast<jstring>(env->CallObjectMethod(t, getMessage));
            // getMessage can be overridden and may itself throw or return null; in both cases the
            // message stays absent.
            if (!env->ExceptionCheck()) message = FromJava(env, msg);
        }
        env->ExceptionClear();
        env->PopLocalFrame(nullptr);
    }
    // `t` was made before the inner frame was pushed, so popping that frame did not release it.
    env->DeleteLocalRef(t);
    std::string what = message ? fmt::format("{}: {}", className, *message) : className;
    // With message "closed" and context "calling start" this reads
    // "java.lang.IllegalStateException: closed (while calling start)". Class name and message also
    // travel separately, so callers need not parse the text.
    throw JavaError(fmt::format("{} (while {})", what, context), className, message);
}

// Gives a reference that outlives the current frame and may be used on other threads. The local
// one is left to the caller or its frame, and null becomes a null JavaObject.
JavaObject Wrap(JNIEnv* env, jobject local) {
    if (local == nullptr) return {};
    // The owner is made before the global reference, so a failed allocation here cannot leak one.
    auto ref = std::make_shared<JavaObject::Ref>();
    ref->global = env->NewGlobalRef(local);
    if (ref->global == nullptr) throw JavaError("out of Java global references");
    return JavaObject(std::move(ref));
}

// Decodes to UTF-16 itself because JNI's NewStringUTF expects modified UTF-8, which encodes
// characters above 0xFFFF differently. Malformed input yields U+FFFD instead of an error. The
// result is a local reference in the caller's frame.
jstring ToJava(JNIEnv* env, std::string_view s) {
    std::u16string u;
    // Enough for any input: a sequence of one to three bytes gives one unit, four bytes give two,
    // and a bad byte gives one.
    u.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t c = 0xFFFD;
        // The lead byte decides the length; 0 marks a stray continuation byte or an impossible
        // lead. These, and a sequence cut off by the end of the string, cost one byte and one
        // U+FFFD.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            i += 1;
        } else {
            // Keeps the payload bits of the lead byte; each continuation byte then adds six. E2 82
            // AC goes from 0x2 through 0x82 to 0x20AC.
            char32_t v = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
            bool ok = true;
            for (std::size_t k = 1; k < len; ++k) {
                auto cont = static_cast<unsigned char>(s[i + k]);
                if ((cont & 0xC0) != 0x80) { ok = false; break; }
                v = (v << 6) | (cont & 0x3F);
            }
            // Surrogates and values above 0x10FFFF are not characters, so c stays U+FFFD for them.
            if (ok && !(v >= 0xD800 && v <= 0xDFFF) && v <= 0x10FFFF) c = v;
            // After a bad continuation byte only the lead is skipped, so the bytes behind it are
            // read afresh: E2 41 42 becomes U+FFFD, A, B.
            i += ok ? len : 1;
        }
        if (c >= 0x10000) {
            // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits give D83D and
            // lower ten bits DE00.
            c -= 0x10000;
            u += static_cast<char16_t>(0xD800 + (c >> 10));
            u += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            u += static_cast<char16_t>(c);
        }
    }
    jstring r = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    ThrowIfPending(env, "making a Java String");
    return r;
}

Text FromJava(JNIEnv* env, jstring s) {
    // Null stays distinct from an empty string all the way to the caller.
    if (s == nullptr) return std::nullopt;
    jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (chars == nullptr) throw JavaError("cannot read a Java String");
    std::string out;
    out.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        char32_t c = chars[i];
        // Joins a high and a low surrogate, so D83D DE00 becomes 0x1F600. The bound on i + 1
        // matters because the characters from GetStringChars need not be zero-terminated.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form.
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    env->ReleaseStringChars(s, chars);
    return out;
}

// One letter per argument tells the Java helper what was meant, which a null in the array could
// not: an int, a null String and an object give "ISO". None also maps to 'O', but Box rejects it
// right afterwards.
char KindLetter(const JavaValue& v) {
    switch (v.kind()) {
        case JavaValue::Kind::Int: return 'I';
        case JavaValue::Kind::Float: return 'F';
        case JavaValue::Kind::Bool: return 'Z';
        case JavaValue::Kind::String: return 'S';
        default: return 'O';
    }
}

// Returns a new local reference or null, which the caller releases. The kinds without a value of
// their own to box, String and Object, pass null through as Java null.
jobject Box(JNIEnv* env, const JavaValue& v) {
    const Cache& c = Get();
    jobject r = nullptr;
    switch (v.kind()) {
        case JavaValue::Kind::Int:
            r = env->CallStaticObjectMethod(c.integerClass, c.integerValueOf, static_cast<jint>(v.AsInt()));
            break;
        case JavaValue::Kind::Float:
            r = env->CallStaticObjectMethod(c.floatClass, c.floatValueOf, static_cast<jfloat>(v.AsFloat()));
            break;
        case JavaValue::Kind::Bool:
            r = env->CallStaticObjectMethod(c.booleanClass, c.booleanValueOf, static_cast<jboolean>(v.AsBool()));
            break;
        case JavaValue::Kind::String:
            return v.AsText() ? ToJava(env, *v.AsText()) : nullptr;
        case JavaValue::Kind::Object:
            // A fresh local reference, because BoxAll deletes what it gets with DeleteLocalRef,
            // which must not be given the shared global one.
            return v.AsObject().IsNull() ? nullptr : env->NewLocalRef(Raw(v.AsObject()));
        case JavaValue::Kind::None:
            throw JavaError("an argument without a value");
    }
    ThrowIfPending(env, "boxing an argument");
    return r;
}

jobjectArray BoxAll(JNIEnv* env, std::initializer_list<JavaValue> args, std::string& kinds) {
    const Cache& c = Get();
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(args.size()), c.objectClass, nullptr);
    ThrowIfPending(env, "making an argument array");
    jsize i = 0;
    for (const JavaValue& a : args) {
        // Letter and element are added in the same pass, so position n in `kinds` describes
        // element n of the array.
        kinds += KindLetter(a);
        jobject boxed = Box(env, a);
        env->SetObjectArrayElement(array, i++, boxed);
        // The array keeps the object reachable. Releasing the local here means a long argument
        // list does not fill the caller's small frame.
        env->DeleteLocalRef(boxed);
    }
    return array;
}

// Checks the class of the answer before calling a method on it, since using a method id on an
// object of another class is undefined in JNI. There is no widening: a java.lang.Long is refused
// where an int is wanted. `what` names the call in the error, as in "size answered null, expected
// int".
JavaValue Unbox(JNIEnv* env, jobject result, JavaValue::Kind want, std::string_view what) {
    const Cache& c = Get();
    auto wrong = [&](const char* expected) -> JavaError {
        Text actual;
        if (result != nullptr) {
            jclass cls = env->GetObjectClass(result);
            auto name = static_cast<jstring>(env->CallObjectMethod(cls, c.classGetName));
            if (env->ExceptionCheck()) env->ExceptionClear();
            actual = FromJava(env, name);
            env->DeleteLocalRef(name);
            env->DeleteLocalRef(cls);
        }
        return JavaError(fmt::format("{} answered {}, expected {}", what, actual.value_or("null"), expected));
    };
    switch (want) {
        case JavaValue::Kind::None:
            // The caller wants no result, so whatever came back is ignored.
            return {};
        case JavaValue::Kind::Int: {
            if (result == nullptr || !env->IsInstanceOf(result, c.integerClass)) throw wrong("int");
            auto v = static_cast<std::int32_t>(env->CallIntMethod(result, c.integerIntValue));
            ThrowIfPending(env, what);
            return JavaValue(v);
        }
        case JavaValue::Kind::Float: {
            if (result == nullptr || !env->IsInstanceOf(result, c.floatClass)) throw wrong("float");
            auto v = static_cast<float>(env->CallFloatMethod(result, c.floatFloatValue));
            ThrowIfPending(env, what);
            return JavaValue(v);
        }
        case JavaValue::Kind::Bool: {
            if (result == nullptr || !env->IsInstanceOf(result, c.booleanClass)) throw wrong("boolean");
            bool v = env->CallBooleanMethod(result, c.booleanBooleanValue) == JNI_TRUE;
            ThrowIfPending(env, what);
            return JavaValue(v);
        }
        case JavaValue::Kind::String: {
            // Null is a valid String answer, unlike for the three primitive kinds, which have no
            // way to express it.
            if (result != nullptr && !env->IsInstanceOf(result, c.stringClass)) throw wrong("String");
            return JavaValue(FromJava(env, static_cast<jstring>(result)));
        }
        case JavaValue::Kind::Object:
            // The object's class is not checked, and null gives a null JavaObject.
            return JavaValue(Wrap(env, result));
    }
    return {};
}

}  // namespace jni

// ---- JavaObject and JavaClass ----

void* JavaObject::Raw() const { return ref_ ? ref_->global : nullptr; }

bool JavaObject::IsSameObject(const JavaObject& other) const {
    // Two nulls are the same, a null and an object are not. This also settles the null cases
    // without needing the VM.
    if (IsNull() || other.IsNull()) return IsNull() == other.IsNull();
    // Asks the VM because two references to one object can have different pointer values.
    return jni::Env()->IsSameObject(jni::Raw(*this), jni::Raw(other)) == JNI_TRUE;
}

JavaClass JavaObject::GetClass() const {
    if (IsNull()) throw JavaError("GetClass of a null object");
    JNIEnv* env = jni::Env();
    jni::LocalFrame frame(env, 4);
    return JavaClass(jni::Wrap(env, env->GetObjectClass(jni::Raw(*this))));
}

std::vector<JavaObject> JavaObject::Elements() const {
    std::vector<JavaObject> out;
    // A null array reads as an empty one, so callers that must tell them apart check IsNull first.
    if (IsNull()) return out;
    JNIEnv* env = jni::Env();
    jni::LocalFrame frame(env, 4);
    const jni::Cache& c = jni::Get();
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(c.reflectClass, c.reflectElements, jni::Raw(*this)));
    jni::ThrowIfPending(env, "reading an array");
    jsize n = env->GetArrayLength(array);
    out.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        // One element at a time, releasing each local reference: arrays may be long.
        jobject e = env->GetObjectArrayElement(array, i);
        // Null elements become null JavaObjects, so indices match the Java array.
        out.push_back(jni::Wrap(env, e));
        env->DeleteLocalRef(e);
    }
    return out;
}

Text JavaObject::ToString() const {
    if (IsNull()) return std::nullopt;
    JNIEnv* env = jni::Env();
    jni::LocalFrame frame(env, 4);
    // Dispatches on the object's real class, so its own override runs; that may return null, which
    // also ends up as an empty result.
    auto s = static_cast<jstring>(env->CallObjectMethod(jni::Raw(*this), jni::Get().objectToString));
    jni::ThrowIfPending(env, "calling toString");
    return jni::FromJava(env, s);
}

JavaClass JavaClass::Open(std::string_view className) {
    JNIEnv* env = jni::Env();
    jni::LocalFrame frame(env, 4);
    const jni::Cache& c = jni::Get();
    jstring name = jni::ToJava(env, className);
    jobject cls = env->CallStaticObjectMethod(c.reflectClass, c.reflectFindClass, name);
    // Checked before `cls` is used, as the return value of a call that threw means nothing. The
    // class name goes into the message.
    jni::ThrowIfPending(env, fmt::format("opening class {}", className));
    return JavaClass(jni::Wrap(env, cls));
}

JavaObject JavaClass::New(std::initializer_list<JavaValue> args) const {
    if (IsNull()) throw JavaError("New on a null class");
    JNIEnv* env = jni::Env();
    jni::LocalFrame frame(env, 8);
    const jni::Cache& c = jni::Get();
    std::string kinds;
    // With no arguments this gives an array of length 0 and an empty `kinds`. The helper uses both
    // to create the object.
    jobjectArray array = jni::BoxAll(env, args, kinds);
    jstring k = jni::ToJava(env, kinds);
    jobject obj = env->CallStaticObjectMethod(c.reflectClass, c.reflectNewObject, jni::Raw(*this), k, array);
    jni::ThrowIfPending(env, "creating an object");
    return jni::Wrap(env, obj);
}

namespace detail {

namespace {

// Both kinds of call go through the bridge's Reflect helper, which picks the Java method from
// the name and the argument kinds; `reflectMethod` says whether it is an instance or static call.
JavaValue CallThroughReflect(jmethodID reflectMethod, jobject target, std::string_view method,
                             std::initializer_list<JavaValue> args, JavaValue::Kind want, std::string_view what) {
    JNIEnv* env = jni::Env();
    // Declared before any local reference is made, so array, strings and result are all released
    // on return and on a throw.
    jni::LocalFrame frame(env, 8);
    const jni::Cache& c = jni::Get();
    std::string kinds;
    jobjectArray array = jni::BoxAll(env, args, kinds);
    jstring name = jni::ToJava(env, method);
    jstring k = jni::ToJava(env, kinds);
    // `target` is the object for an instance call and the class for a static one; the JNI call
    // itself is static either way, on the helper class.
    jobject r = env->CallStaticObjectMethod(c.reflectClass, reflectMethod, target, name, k, array);
    jni::ThrowIfPending(env, fmt::format("{} {}", what, method));
    // Only reached without a pending exception. Unbox copies the answer or takes a global
    // reference before the frame goes.
    return jni::Unbox(env, r, want, method);
}

}  // namespace

JavaValue CallInstance(const JavaObject& target, std::string_view method, std::initializer_list<JavaValue> args,
                       JavaValue::Kind want) {
    // Reported here as a JavaError naming the method, before any JNI work is done.
    if (target.IsNull()) throw JavaError(fmt::format("call of {} on a null object", method));
    return CallThroughReflect(jni::Get().reflectCall, jni::Raw(target), method, args, want, "calling");
}

JavaValue CallStatic(const JavaClass& cls, std::string_view method, std::initializer_list<JavaValue> args,
                     JavaValue::Kind want) {
    if (cls.IsNull()) throw JavaError(fmt::format("static call of {} on a null class", method));
    return CallThroughReflect(jni::Get().reflectCallStatic, jni::Raw(cls), method, args, want, "calling static");
}

JavaValue GetStatic(const JavaClass& cls, std::string_view field, JavaValue::Kind want) {
    if (cls.IsNull()) throw JavaError(fmt::format("static field {} of a null class", field));
    JNIEnv* env = jni::Env();
    jni::LocalFrame frame(env, 4);
    const jni::Cache& c = jni::Get();
    jstring name = jni::ToJava(env, field);
    jobject r = env->CallStaticObjectMethod(c.reflectClass, c.reflectGetStatic, jni::Raw(cls), name);
    jni::ThrowIfPending(env, fmt::format("reading static field {}", field));
    // Follows the same rules as a method's answer: the kind must match exactly, and null is
    // accepted just for String and Object, or ignored for None.
    return jni::Unbox(env, r, want, field);
}

}  // namespace detail

}  // namespace engine::java
