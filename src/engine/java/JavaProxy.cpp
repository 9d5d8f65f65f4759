#include "engine/java/JavaProxy.h"

#include <fmt/format.h>

#include <atomic>

#include "engine/core/Log.h"
#include "engine/java/JniSupport.h"

namespace engine::java {

// What a proxy's calls reach. Immutable after construction except for the live flag, so Java
// threads read it without a lock.
struct JavaProxy::Dispatch {
    std::string interfaceName;
    ProxyMethods methods;
    std::atomic<bool> live{true};
};

namespace {

// The Java handler keeps one of these per proxy, freed when the proxy is collected (on the
// JVM's cleaner thread). The JVM orders its creation, its calls and its release itself, but in
// ways race detectors cannot see; `handOvers` states that order in C++ terms: each hand-over
// to another thread is a release on it, each use begins with an acquire.
struct DispatchBox {
    std::shared_ptr<JavaProxy::Dispatch> dispatch;
    std::atomic<std::uint64_t> handOvers{0};
    void HandOver() { handOvers.fetch_add(1, std::memory_order_release); }
};

DispatchBox& Open(jlong handle) {
    auto* box = reinterpret_cast<DispatchBox*>(static_cast<std::intptr_t>(handle));
    (void)box->handOvers.load(std::memory_order_acquire);
    return *box;
}

JavaObject MakeProxy(const std::shared_ptr<JavaProxy::Dispatch>& dispatch) {
    JNIEnv* env = jni::Env();
    const jni::Cache& c = jni::Get();
    JavaClass iface = JavaClass::Open(dispatch->interfaceName);
    jni::LocalFrame frame(env, 4);
    auto* box = new DispatchBox{dispatch};
    box->HandOver();
    jobject proxy = env->CallStaticObjectMethod(c.reflectClass, c.reflectNewProxy, jni::Raw(iface),
                                                static_cast<jlong>(reinterpret_cast<std::intptr_t>(box)));
    if (env->ExceptionCheck()) {
        delete box;
        jni::ThrowIfPending(env, fmt::format("making a proxy of {}", dispatch->interfaceName));
    }
    return jni::Wrap(env, proxy);
}

JavaValue ArgOf(JNIEnv* env, jobject arg, char kind) {
    switch (kind) {
        case 'I': return jni::Unbox(env, arg, JavaValue::Kind::Int, "proxy argument");
        case 'F': return jni::Unbox(env, arg, JavaValue::Kind::Float, "proxy argument");
        case 'Z': return jni::Unbox(env, arg, JavaValue::Kind::Bool, "proxy argument");
        case 'S': return jni::Unbox(env, arg, JavaValue::Kind::String, "proxy argument");
        default: return JavaValue(jni::Wrap(env, arg));
    }
}

jobject JNICALL NativeDispatch(JNIEnv* env, jclass, jlong handle, jstring jmethod, jstring jkinds, jobjectArray jargs) {
    DispatchBox& box = Open(handle);
    struct HandBack {
        DispatchBox& box;
        ~HandBack() { box.HandOver(); }
    } handBack{box};
    try {
        const auto& dispatch = box.dispatch;
        if (!dispatch->live.load(std::memory_order_acquire)) return nullptr;
        std::string method = jni::FromJava(env, jmethod).value_or("");
        auto it = dispatch->methods.find(method);
        if (it == dispatch->methods.end()) return nullptr;
        std::string kinds = jni::FromJava(env, jkinds).value_or("");
        ProxyArgs args;
        args.reserve(kinds.size());
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            jobject a = env->GetObjectArrayElement(jargs, static_cast<jsize>(i));
            args.push_back(ArgOf(env, a, kinds[i]));
            env->DeleteLocalRef(a);
        }
        it->second(args);
    } catch (const std::exception& e) {
        // A C++ exception must not unwind through Java frames: hand it to Java instead.
        if (!env->ExceptionCheck()) env->ThrowNew(jni::Get().runtimeExceptionClass, e.what());
    } catch (...) {
        if (!env->ExceptionCheck()) env->ThrowNew(jni::Get().runtimeExceptionClass, "native proxy handler failed");
    }
    return nullptr;
}

void JNICALL NativeRelease(JNIEnv*, jclass, jlong handle) {
    delete &Open(handle);
}

}  // namespace

namespace jni {

void RegisterProxyNatives(JNIEnv* env, jclass handlerClass) {
    JNINativeMethod methods[] = {
        {const_cast<char*>("dispatch"),
         const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&NativeDispatch)},
        {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&NativeRelease)},
    };
    env->RegisterNatives(handlerClass, methods, 2);
    ThrowIfPending(env, "registering the proxy natives");
}

}  // namespace jni

JavaProxy::JavaProxy(std::string_view interfaceName, ProxyMethods methods)
    : dispatch_(std::make_shared<Dispatch>()) {
    dispatch_->interfaceName = std::string(interfaceName);
    dispatch_->methods = std::move(methods);
    object_ = MakeProxy(dispatch_);
}

JavaProxy::~JavaProxy() { dispatch_->live.store(false, std::memory_order_release); }

JavaObject JavaProxy::Create(std::string_view interfaceName, ProxyMethods methods) {
    auto dispatch = std::make_shared<Dispatch>();
    dispatch->interfaceName = std::string(interfaceName);
    dispatch->methods = std::move(methods);
    return MakeProxy(dispatch);
}

}  // namespace engine::java
