#pragma once
// Panel: a named group of UI objects (a screen, a dialog). The panel is known by its object's
// name; UiSystem lists the active panels for the automation state line. A panel's alpha
// multiplies every widget under it, and its depth is added to the depth of every widget under it
// (its own object's widget included), so a dialog with depth 100 draws above the screen behind it
// and takes the pointer first. Main thread only.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Panel : public Component {
public:
    Panel() = default;
    explicit Panel(int depth) : depth_(depth) {}

    /// The panel's name: its object's name.
    const std::string& name() const;

    int depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }
    /// 0..1, multiplies the alpha of everything under the panel.
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }

private:
    int depth_ = 0;
    float alpha_ = 1;
};

}  // namespace engine
