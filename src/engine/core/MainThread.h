#pragma once
// The one thread-safe entry point into the game: work posted from any thread runs on the main
// thread at the start of the next frame, in the order it was posted.
#include <functional>

namespace engine {

namespace MainThread {
/// Queue `fn` to run on the main thread at the start of the next frame. Any thread.
void Post(std::function<void()> fn);
/// Runs everything queued so far (work posted while running waits for the next call).
/// Main thread only; called by the scene at the start of each frame.
void RunPending();
/// True on the thread that first called RunPending or MarkCurrent (the main thread).
bool IsCurrent();
/// Declares the calling thread to be the main thread. Called once at start-up and by tests.
void MarkCurrent();
/// Declares the calling thread the main thread unless one was declared already. Scenes call it
/// when they are created, so that code running before the first frame counts as main-thread.
void MarkCurrentIfUnset();
}  // namespace MainThread

}  // namespace engine
