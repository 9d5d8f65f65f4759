#pragma once
// Starts the test binary's one embedded JVM with our jars (WG_JAVA_CLASSPATH, set by CMake).
// Idempotent; call from each fixture's SetUpTestSuite, on the main thread.
#include <sstream>
#include <string>
#include <vector>

#include "engine/java/JavaVm.h"

namespace wgtest {

inline void StartTestJvm() {
    std::vector<std::string> classPath;
    std::stringstream all(WG_JAVA_CLASSPATH);
    for (std::string entry; std::getline(all, entry, ':');) classPath.push_back(entry);
    engine::java::JavaVm::StartEmbedded(classPath, {"-Xcheck:jni", "-Xmx256m"});
}

}  // namespace wgtest
