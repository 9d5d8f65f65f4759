#pragma once
// What colour, fill and letter tweens act on. Renderers and UI widgets implement these so that
// the core tweens need not know about them; a tween finds the first component of its object that
// implements the interface it needs.
#include <string>

#include "engine/core/Math.h"   // Color

namespace engine {

class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color color() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

/// A fill amount from 0 (empty) to 1 (full): rings and bars.
class IFillTarget {
public:
    virtual ~IFillTarget() = default;
    virtual float fillAmount() const = 0;
    virtual void SetFillAmount(float amount) = 0;
};

/// A text that letter tweens reveal one character (UTF-8 code point) at a time.
class ITextTarget {
public:
    virtual ~ITextTarget() = default;
    virtual const std::string& text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

}  // namespace engine
