#pragma once
// Draws the toast of PlatformServices: a rounded dark pill with white text near the bottom of
// the screen, fading in and out over the toast's two seconds. Registered with the renderer as a
// UI provider by the app; it draws above every other UI item. Main thread only.
#include "engine/render/UiDrawList.h"

namespace engine {

class PlatformServices;

class ToastOverlay : public IUiProvider {
public:
    /// Draws the toasts of `services` (not owned; must outlive the overlay).
    explicit ToastOverlay(PlatformServices& services) : services_(services) {}

    void BuildUi(UiDrawList& out) override;

private:
    PlatformServices& services_;
};

}  // namespace engine
