#pragma once
// The engine's Java player class (java/bridge Player): it holds the current activity and owns
// the UI thread. Any thread; failures throw JavaError.
#include <functional>

#include "engine/java/JavaObject.h"

namespace engine::java {

class JavaPlayer {
public:
    /// Dotted name of the player class.
    static constexpr const char* ClassName = "com.whirlgrove.bridge.Player";
    /// Name of its static field holding the current activity.
    static constexpr const char* CurrentActivityField = "currentActivity";

    /// The player class.
    static JavaClass Class();
    /// The current activity (a null handle when none is installed).
    static JavaObject CurrentActivity();
    /// Runs `fn` on the UI thread, after everything handed over before it.
    static void RunOnUiThread(std::function<void()> fn);
    /// Quits the application at once.
    static void Quit();
};

}  // namespace engine::java
