#pragma once
// SDL starts and stops its subsystems (SDL_InitSubSystem, SDL_QuitSubSystem) without locking,
// and the audio output is opened on a thread of its own while the main thread goes on. So
// whoever starts or stops a subsystem while that thread may run holds this lock: the audio
// device's opener and the main thread's lazy starts during play (haptics). The window's and
// the event queue's subsystems start before any audio thread begins and stop after it has been
// joined (the scene, which owns the audio device, goes first), so those calls need not.
// Any thread.
#include <mutex>

namespace engine {

std::mutex& SubsystemLock();

}  // namespace engine
