/*
 * Static wrappers over the Java player class, which each call looks up again by name instead of
 * keeping a handle.
 */
#include "engine/java/JavaPlayer.h"

#include "engine/java/JavaProxy.h"

namespace engine::java {

JavaClass JavaPlayer::Class() { return JavaClass::Open(ClassName); }

JavaObject JavaPlayer::CurrentActivity() { return Class().GetStatic<JavaObject>(CurrentActivityField); }

void JavaPlayer::RunOnUiThread(std::function<void()> fn) {
    // Create ties the handler's life to the Java object, so `fn` survives this function's return.
    JavaObject runnable = JavaProxy::Create("java.lang.Runnable", {{"run", [fn = std::move(fn)](const ProxyArgs&) { fn(); }}});
    Class().CallStatic("runOnUiThread", {runnable});
}

void JavaPlayer::Quit() { Class().CallStatic("quit"); }

}  // namespace engine::java
