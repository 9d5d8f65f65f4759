#pragma once
// The process's one Java VM. On Android the host hands over the VM it runs in; on desktop the
// tests (and only they) start an embedded OpenJDK VM. Either way the bridge then caches its own
// classes as global references and registers its native methods, on the calling thread, which
// must be the main thread.
#include <string>
#include <vector>

namespace engine::java {

namespace JavaVm {
/// Starts the embedded VM with `classPath` (jar files or directories) and `options` (extra
/// VM options such as "-Xmx256m"), loading libjvm (the JDK the build found) on the way. A
/// second call does nothing. Main thread. Throws JavaError when libjvm cannot be loaded, the
/// VM cannot start or the bridge classes are not on the class path.
void StartEmbedded(const std::vector<std::string>& classPath, const std::vector<std::string>& options = {});
/// Adopts a VM the host created; `javaVm` is its JavaVM*. A second call does nothing. Main thread.
void Adopt(void* javaVm);
/// Whether a VM is ready for the bridge.
bool IsRunning();
}  // namespace JavaVm

}  // namespace engine::java
