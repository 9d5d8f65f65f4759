/*
 * Draws one stored picture as a single tinted quad, with the widget's rectangle mapped to a canvas
 * centre, size and rotation.
 */
#include "engine/ui/UiTexture.h"

#include "engine/ui/UiLayout.h"

namespace engine {

void UiTexture::SetPicture(std::uint32_t pictureId, Vec2 pixelSize) {
    picture_ = pictureId;
    pixelSize_ = pixelSize;
}

void UiTexture::Emit(const UiNodeState& node, UiDrawList& out) const {
    if (picture_ == 0) return;
    const Color color = DrawColor(node);
    const Vec2 scale = node.xf.Scale();
    if (color.a <= 0 || scale.x <= 0 || scale.y <= 0) return;
    Vec2 lo, hi;
    LocalRect(lo, hi);

    UiQuad& q = out.AddQuad();
    q.texture = picture_;
    // The pivot need not be the middle: with pivot (0, 0) and size 100 by 100, the local centre is
    // (50, 50).
    q.rect.center = node.xf.Apply((lo + hi) * 0.5f);
    q.rect.size = (hi - lo) * scale;
    q.rotationDegrees = node.xf.RotationDegrees();
    q.color = color;
    q.clip = node.clipped;
    q.clipRect = node.clip;
    q.depth = DrawDepth(node);
}

}  // namespace engine
