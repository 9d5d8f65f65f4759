#pragma once
// UiTexture: a picture (a downloaded banner or icon) from the renderer's picture store, shown over
// the widget's rectangle and tinted. The picture is named by its id in the store; its pixel size
// is given with it so that MakePixelPerfect can size the widget without asking the renderer.
// Id 0 shows nothing. Main thread only.
#include <cstdint>

#include "engine/ui/Widget.h"

namespace engine {

class UiTexture : public Widget {
public:
    UiTexture() = default;
    UiTexture(std::uint32_t pictureId, Vec2 pixelSize) : picture_(pictureId), pixelSize_(pixelSize) {}

    std::uint32_t picture() const { return picture_; }
    Vec2 pixelSize() const { return pixelSize_; }
    /// Shows picture `pictureId` whose image is `pixelSize` pixels; the widget size stays.
    void SetPicture(std::uint32_t pictureId, Vec2 pixelSize);
    /// Sets the size to the picture's pixel size.
    void MakePixelPerfect() { SetSize(pixelSize_); }

    /// Appends one UiQuad (nothing for picture 0 or when invisible).
    void Emit(const UiNodeState& node, UiDrawList& out) const override;

private:
    std::uint32_t picture_ = 0;
    Vec2 pixelSize_{0, 0};
};

}  // namespace engine
