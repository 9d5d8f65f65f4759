#pragma once
// The scene system that makes injected and platform-fed input the frame's input: at the poll
// step of every frame it calls BeginFrame on its Input. The app adds it as the first system so
// that everything after it in the frame reads this frame's input. Main thread only.
#include "engine/core/Scene.h"     // SceneSystem
#include "engine/input/Input.h"

namespace engine {

class InputSystem : public SceneSystem {
public:
    /// Drives `input` (not owned; must outlive the system), or Input::Current() when nullptr.
    explicit InputSystem(Input* input = nullptr) : input_(input) {}

    /// The Input this system drives.
    Input& input() const { return input_ ? *input_ : Input::Current(); }

    void PollInput(Scene&) override { input().BeginFrame(); }

private:
    Input* input_;
};

}  // namespace engine
