#pragma once
// FitWidth: keeps a label whose text changes at run time (the stage label with a long boss name,
// a title in another language) within `maxWidth` canvas pixels by scaling its object down;
// measures only when the printed width changes. Screen layouts add it with "fitWidth".
// Main thread only.
#include "engine/core/Component.h"

namespace engine {
class Label;
}

namespace scene::ui {

class FitWidth : public engine::Component {
public:
    engine::Label* label = nullptr;   ///< the label to fit; on this object
    float maxWidth = 0;               ///< canvas pixels

    /// A label shown with a new text is fitted before its first frame on screen.
    void OnEnable() override;
    void LateUpdate() override;

private:
    float lastWidth_ = -1;
};

}  // namespace scene::ui
