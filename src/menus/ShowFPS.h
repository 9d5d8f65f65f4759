#pragma once
// ShowFPS: the frame-time overlay, the smoothed real frame time and its rate in opaque red-violet
// in a band across the top of the screen ("16.7 ms (60 fps)"), its font and band a 25th of the
// screen height. The component's enabled flag is the overlay's switch (the desktop starts it off;
// F3 or --fps turns it on). Main thread only.
#include "engine/core/Component.h"

namespace menus {

class ShowFPS : public engine::Component {
public:
    /// Smoothed frame time in seconds of real time; 0 when created.
    float deltaTime = 0;

    void Update() override;
    void OnGUI() override;
};

}  // namespace menus
