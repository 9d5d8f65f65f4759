#pragma once
// Test: a menu decoration that drifts along its own up axis at one unit per second of game
// time and removes its object five seconds after it starts. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace menus {

class Test : public engine::Component {
public:
    /// Seconds of game time before the object is destroyed.
    static constexpr float kLifeSeconds = 5;

    void Start() override;
    void Update() override;
    engine::Routine desTroy_();
};

}  // namespace menus
