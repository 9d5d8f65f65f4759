/*
 * Connects the engine to a Java VM, either one it starts itself or one the host already runs, and
 * gives each calling thread its own JNIEnv. Both ways in end in BuildCache, which looks up the
 * classes and method ids the bridge uses and raises the ready flag as its last step. Until then
 * Get, and Env through it, throw JavaError, so starting or adopting a VM must come before other
 * bridge calls. Afterwards threads read the cache without a lock.
 */
#include "engine/java/JavaVm.h"

#include <fmt/format.h>

#include <atomic>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/java/JniSupport.h"

namespace engine::java {

namespace {

jni::Cache cache;
// Published once the cache is complete; other threads only read the cache after seeing it.
std::atomic<bool> ready{false};

// Detaches a thread the bridge attached, when that thread ends.
struct AttachedThread {
    // Set only by Env for a thread it attached itself. Threads that were already attached keep
    // false, since detaching them is up to whoever attached them.
    bool attached = false;
    ~AttachedThread() {
        if (attached && cache.vm != nullptr) cache.vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attachedThread;

// The embedded VM's JNI_CreateJavaVM, from libjvm opened at the first start (as Java's own
// launchers do), so that a game that never starts a VM does not load it. Never closed: a VM
// cannot be unloaded.
decltype(&::JNI_CreateJavaVM) LoadCreateJavaVm() {
    static SharedLibrary* jvm = new SharedLibrary(WG_JVM_LIBRARY, SharedLibrary::Scope::Global);
    decltype(&::JNI_CreateJavaVM) create = nullptr;
    if (!jvm->Resolve(create, "JNI_CreateJavaVM"))
        throw JavaError(fmt::format("cannot load the Java VM ({})", jvm->error()));
    return create;
}

// Takes the slash form of the name. FindClass returns a local reference, good only on this thread
// and for a limited time; the global one can be used from other threads and keeps the class
// loaded, which keeps its method ids valid.
jclass GlobalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    jni::ThrowIfPending(env, fmt::format("finding class {}", name));
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// `sig` lists the parameter types in parentheses, then the result: "(I)Ljava/lang/Integer;" takes
// an int and returns an Integer. A lookup with the wrong `isStatic` fails just as a wrong name
// does.
jmethodID Method(JNIEnv* env, jclass cls, const char* name, const char* sig, bool isStatic) {
    jmethodID id = isStatic ? env->GetStaticMethodID(cls, name, sig) : env->GetMethodID(cls, name, sig);
    jni::ThrowIfPending(env, fmt::format("finding method {}{}", name, sig));
    return id;
}

void BuildCache(JavaVM* vm) {
    cache.vm = vm;
    JNIEnv* env = nullptr;
    // GetEnv does not attach, so the calling thread must already be known to the VM.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        throw JavaError("the Java VM is not attached to the main thread");
    cache.objectClass = GlobalClass(env, "java/lang/Object");
    cache.integerClass = GlobalClass(env, "java/lang/Integer");
    cache.floatClass = GlobalClass(env, "java/lang/Float");
    cache.booleanClass = GlobalClass(env, "java/lang/Boolean");
    cache.stringClass = GlobalClass(env, "java/lang/String");
    cache.runtimeExceptionClass = GlobalClass(env, "java/lang/RuntimeException");
    // Needed only to look up the two method ids below, so local references are enough; core
    // classes are not unloaded.
    jclass classClass = env->FindClass("java/lang/Class");
    jclass throwableClass = env->FindClass("java/lang/Throwable");
    jni::ThrowIfPending(env, "finding java.lang.Class");
    cache.integerValueOf = Method(env, cache.integerClass, "valueOf", "(I)Ljava/lang/Integer;", true);
    cache.integerIntValue = Method(env, cache.integerClass, "intValue", "()I", false);
    cache.floatValueOf = Method(env, cache.floatClass, "valueOf", "(F)Ljava/lang/Float;", true);
    cache.floatFloatValue = Method(env, cache.floatClass, "floatValue", "()F", false);
    cache.booleanValueOf = Method(env, cache.booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;", true);
    cache.booleanBooleanValue = Method(env, cache.booleanClass, "booleanValue", "()Z", false);
    cache.objectGetClass = Method(env, cache.objectClass, "getClass", "()Ljava/lang/Class;", false);
    cache.objectToString = Method(env, cache.objectClass, "toString", "()Ljava/lang/String;", false);
    cache.classGetName = Method(env, classClass, "getName", "()Ljava/lang/String;", false);
    cache.throwableGetMessage = Method(env, throwableClass, "getMessage", "()Ljava/lang/String;", false);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(throwableClass);

    // FindClass searches with the loader of the calling Java code, or the system loader when there
    // is none, so the bridge classes must be visible from the thread that runs this.
    cache.reflectClass = GlobalClass(env, "com/whirlgrove/bridge/Reflect");
    cache.handlerClass = GlobalClass(env, "com/whirlgrove/bridge/NativeInvocationHandler");
    const char* sigCall = "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;";
    cache.reflectCallStatic = Method(env, cache.reflectClass, "callStatic", sigCall, true);
    // Also static on the Java side: the target object travels as the first argument, where
    // callStatic has the Class.
    cache.reflectCall = Method(env, cache.reflectClass, "call",
        "(Ljava/lang/Object;Ljava/lang/String;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;", true);
    cache.reflectNewObject = Method(env, cache.reflectClass, "newObject",
        "(Ljava/lang/Class;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;", true);
    cache.reflectGetStatic = Method(env, cache.reflectClass, "getStatic",
        "(Ljava/lang/Class;Ljava/lang/String;)Ljava/lang/Object;", true);
    cache.reflectFindClass = Method(env, cache.reflectClass, "findClass",
        "(Ljava/lang/String;)Ljava/lang/Class;", true);
    // The J is a long that carries the native DispatchBox pointer through Java.
    cache.reflectNewProxy = Method(env, cache.reflectClass, "newProxy",
        "(Ljava/lang/Class;J)Ljava/lang/Object;", true);
    cache.reflectElements = Method(env, cache.reflectClass, "elements",
        "(Ljava/lang/Object;)[Ljava/lang/Object;", true);
    // Must come before the flag: once another thread sees it, that thread may create a proxy,
    // whose dispatch and release need these natives.
    jni::RegisterProxyNatives(env, cache.handlerClass);
    // Pairs with the acquire loads, so a thread that reads true also sees the cache writes above.
    // If a lookup throws, the flag stays false.
    ready.store(true, std::memory_order_release);
}

}  // namespace

namespace jni {

const Cache& Get() {
    if (!ready.load(std::memory_order_acquire)) throw JavaError("the Java VM is not running");
    return cache;
}

JNIEnv* Env() {
    const Cache& c = Get();
    JNIEnv* env = nullptr;
    // A JNIEnv belongs to one thread, so it is asked for on each call; attached threads return
    // here at once.
    jint rc = c.vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) throw JavaError(fmt::format("no JNIEnv for this thread (error {})", rc));
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("whirlgrove-native"), nullptr};
    // A daemon thread does not hold up the VM's shutdown.
    if (c.vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK)
        throw JavaError("cannot attach this thread to the Java VM");
    // Touching the thread_local also arranges for its destructor to run when this thread ends.
    attachedThread.attached = true;
    return env;
}

}  // namespace jni

namespace JavaVm {

void StartEmbedded(const std::vector<std::string>& classPath, const std::vector<std::string>& options) {
    // With a VM already running, the class path and options given here are ignored.
    if (ready.load(std::memory_order_acquire)) return;
    std::string cp = "-Djava.class.path=";
    // For example, a.jar and b.jar give "-Djava.class.path=a.jar:b.jar".
    for (std::size_t i = 0; i < classPath.size(); ++i) cp += (i ? ":" : "") + classPath[i];
    std::vector<std::string> all{cp, "-Xrs"};
    all.insert(all.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions;
    // The options point into the strings of `all`, so it must not change or go away before the VM
    // is created.
    for (auto& o : all) vmOptions.push_back(JavaVMOption{const_cast<char*>(o.c_str()), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // Creating the VM also attaches the calling thread, which BuildCache relies on.
    jint rc = LoadCreateJavaVm()(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) throw JavaError(fmt::format("cannot start the Java VM (error {})", rc));
    BuildCache(vm);
    Log::Info("Java VM started");
}

// Call it on a thread the host VM already knows, since BuildCache does not attach one. Once the
// bridge is ready, further calls change nothing.
void Adopt(void* javaVm) {
    assert(javaVm != nullptr && "Adopt needs the host's JavaVM");
    if (ready.load(std::memory_order_acquire)) return;
    BuildCache(static_cast<JavaVM*>(javaVm));
}

bool IsRunning() { return ready.load(std::memory_order_acquire); }

}  // namespace JavaVm

}  // namespace engine::java
