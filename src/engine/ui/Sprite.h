#pragma once
// Sprite: a named picture from the generated sprite atlas (SpriteAtlas::Main()), tinted.
//   Simple  the sprite stretched over the widget's rectangle
//   Sliced  nine-slice: the atlas border keeps its pixel size, the middle stretches
//   Filled  only part of the sprite is shown: fillAmount 0..1 of it, horizontally (from the
//           left), vertically (from the bottom) or radially (clockwise from 12 o'clock), for
//           countdown rings and progress bars
// MakePixelPerfect sizes the widget to the sprite's own pixel size. Fill tweens act on the fill
// amount (IFillTarget); colour tweens on the colour. Main thread only.
#include <string>
#include <utility>   // move

#include "engine/core/TweenTargets.h"   // IFillTarget
#include "engine/ui/Widget.h"

namespace engine {

enum class SpriteType { Simple, Sliced, Filled };

class Sprite : public Widget, public IFillTarget {
public:
    Sprite() = default;
    /// Shows atlas sprite `spriteName` (size unchanged until MakePixelPerfect).
    explicit Sprite(std::string spriteName);

    const std::string& spriteName() const { return spriteName_; }
    /// Shows another atlas sprite; the size stays (call MakePixelPerfect to adopt the sprite's).
    void SetSpriteName(std::string name) { spriteName_ = std::move(name); }

    /// Sets the size to the sprite's pixel size in the atlas. An unknown sprite logs a warning
    /// and keeps the size.
    void MakePixelPerfect();

    SpriteType type() const { return type_; }
    void SetType(SpriteType type) { type_ = type; }
    /// Direction of a Filled sprite (Horizontal, Vertical or Radial360).
    UiFill fillDirection() const { return fillDirection_; }
    void SetFillDirection(UiFill direction) { fillDirection_ = direction; }
    /// 0 (nothing) to 1 (all); clamped. Only Filled sprites show it.
    float fillAmount() const override { return fillAmount_; }
    void SetFillAmount(float amount) override;

    /// Appends one UiQuad (nothing without a sprite name, when invisible or filled to 0).
    void Emit(const UiNodeState& node, UiDrawList& out) const override;

private:
    std::string spriteName_;
    SpriteType type_ = SpriteType::Simple;
    UiFill fillDirection_ = UiFill::Radial360;
    float fillAmount_ = 1;
};

}  // namespace engine
