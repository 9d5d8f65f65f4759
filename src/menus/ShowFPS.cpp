/*
 * Feeds each frame's duration into a running smoothed value and prints it over the screen.
 */
#include "menus/ShowFPS.h"

#include "engine/core/Time.h"
#include "engine/ui/Gui.h"
#include "menus/MenuRules.h"

namespace menus {

// Unscaled time keeps the reading true when game time is slowed.
void ShowFPS::Update() { deltaTime = SmoothFrameTime(deltaTime, float(time().unscaledDeltaTime())); }

void ShowFPS::OnGUI() {
    if (!isActiveAndEnabled()) return;
    const engine::Vec2 screen = engine::Gui::ScreenSize();
    // One number sets both font size and band height, so they change together.
    const int band = FrameTimeBand(int(screen.y));
    engine::GuiStyle style;
    style.fontSize = float(band);
    style.alignment = engine::GuiAnchor::UpperLeft;
    // Blue 0.5 of 255: the text is red with the faintest violet.
    style.textColor = engine::Color(255, 0, 0.5f, 255);
    engine::Gui::Label({0, 0, screen.x, float(band)}, FrameTimeText(deltaTime), style);
}

}  // namespace menus
