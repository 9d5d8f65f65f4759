/*
 * Scales an object so that its label's printed width stays within a limit, keeping the
 * proportions: 400 against 300 gives 0.75.
 */
#include "scene/ui/FitWidth.h"

#include "engine/core/Transform.h"
#include "engine/ui/Label.h"

namespace scene::ui {

void FitWidth::OnEnable() {
    // No printed width is negative, so -1 forces a fresh measurement.
    lastWidth_ = -1;
    LateUpdate();
}

void FitWidth::LateUpdate() {
    if (!label) return;
    const float width = label->printedSize().x;
    if (width == lastWidth_) return;
    lastWidth_ = width;
    const float s = width > maxWidth && width > 0 ? maxWidth / width : 1.0f;
    transform().SetLocalScale({s, s, 1});
}

}  // namespace scene::ui
