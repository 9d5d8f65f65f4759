#pragma once
// Private to the Java bridge: the JNI side of it. Holds the VM, the per-thread JNIEnv, the
// classes and method ids cached once at start (on the main thread, so that threads started by
// Java never have to find our classes), local-reference frames and conversions.
#include <jni.h>

#include <string>
#include <string_view>

#include "engine/java/JavaObject.h"

namespace engine::java::jni {

/// Classes and members the bridge uses, looked up once when the VM is adopted. Written once on
/// the main thread before any other thread can use the bridge; read-only afterwards.
struct Cache {
    JavaVM* vm = nullptr;
    jclass objectClass = nullptr;
    jclass integerClass = nullptr;
    jclass floatClass = nullptr;
    jclass booleanClass = nullptr;
    jclass stringClass = nullptr;
    jclass runtimeExceptionClass = nullptr;
    jclass reflectClass = nullptr;
    jclass handlerClass = nullptr;
    jmethodID integerValueOf = nullptr, integerIntValue = nullptr;
    jmethodID floatValueOf = nullptr, floatFloatValue = nullptr;
    jmethodID booleanValueOf = nullptr, booleanBooleanValue = nullptr;
    jmethodID objectGetClass = nullptr, objectToString = nullptr;
    jmethodID classGetName = nullptr;
    jmethodID throwableGetMessage = nullptr;
    jmethodID reflectCallStatic = nullptr, reflectCall = nullptr, reflectNewObject = nullptr;
    jmethodID reflectGetStatic = nullptr, reflectFindClass = nullptr, reflectNewProxy = nullptr;
    jmethodID reflectElements = nullptr;
};

const Cache& Get();

/// The calling thread's JNIEnv, attaching the thread (as a daemon) when the VM does not know
/// it; it is detached again when the thread ends. Throws JavaError when no VM runs.
JNIEnv* Env();

/// A local-reference frame: every local reference made inside it is released at its end.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

/// Throws JavaError for a pending Java exception (clearing it); `context` names the operation.
void ThrowIfPending(JNIEnv* env, std::string_view context);

/// A shared handle holding a new global reference to `local` (null for null).
JavaObject Wrap(JNIEnv* env, jobject local);
inline jobject Raw(const JavaObject& o) { return static_cast<jobject>(o.Raw()); }

/// UTF-8 text to a new local Java String (invalid bytes become U+FFFD), and back.
jstring ToJava(JNIEnv* env, std::string_view utf8);
Text FromJava(JNIEnv* env, jstring s);

/// A boxed Java object for an argument (Integer, Float, Boolean, String or the object itself),
/// and the one-letter kind the Java helper expects for it.
jobject Box(JNIEnv* env, const JavaValue& value);
char KindLetter(const JavaValue& value);
/// A Java result converted to the kind the caller wants; `what` names the call for errors.
JavaValue Unbox(JNIEnv* env, jobject result, JavaValue::Kind want, std::string_view what);
/// Builds the Object[] of arguments and the kinds text for the Java helper.
jobjectArray BoxAll(JNIEnv* env, std::initializer_list<JavaValue> args, std::string& kinds);

/// Registers the native methods of the proxy handler (JavaProxy.cpp).
void RegisterProxyNatives(JNIEnv* env, jclass handlerClass);

}  // namespace engine::java::jni
