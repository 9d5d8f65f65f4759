#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
Vec2 gVisibleSize = Canvas::kReferenceSize;
}

Vec2 Canvas::visibleSize() { return gVisibleSize; }

void Canvas::RefreshVisibleSize() {
    // The window mapping is centred on the canvas origin, so the canvas point under the window's
    // top-left corner gives half the visible extent.
    const Vec2 topLeft = Input::Current().WindowToCanvas({0, 0});
    const Vec2 visible{-2.0f * topLeft.x, 2.0f * topLeft.y};
    if (visible.x >= 1.0f && visible.y >= 1.0f) gVisibleSize = visible;
}

void Canvas::OnEnable() {
    // Without a UiSystem yet, the system adopts the canvas when it is added.
    if (UiSystem* ui = scene().GetSystem<UiSystem>())
        ui->RegisterCanvas(*this);
    else
        Log::Debug("Canvas " + gameObject().name() + " waits for a UiSystem");
}

void Canvas::OnDisable() {
    if (UiSystem* ui = scene().GetSystem<UiSystem>()) ui->UnregisterCanvas(*this);
}

}  // namespace engine
