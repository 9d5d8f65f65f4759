#pragma once
// Button: calls its onClick handlers when the pointer goes down and comes up on it without
// dragging in between. The press goes through the UiCollider on the button's object: a button
// whose collider is missing or disabled cannot be pressed (isEnabled is false) and shows its
// disabled look. While pressed it scales down slightly (pressScale) and tints its target widget
// with the pressed colour; under a mouse pointer it shows the hover colour. The looks are tints
// multiplied onto the target's own colour, so game code may recolour the widget freely.
// Transitions take `duration` seconds of real time. Main thread only.
#include <functional>
#include <utility>   // move
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Widget;
class UiCollider;

class Button : public Component {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    Button() = default;
    explicit Button(std::function<void()> onClickHandler) { onClick.push_back(std::move(onClickHandler)); }

    /// Called in order on every click.
    std::vector<std::function<void()>> onClick;

    /// The widget that shows the looks: the one on the button's object unless set, else the
    /// first widget below it.
    Widget* tweenTarget() const;
    /// Sets the widget that shows the looks; it must live as long as the button (nullptr resets).
    void SetTweenTarget(Widget* target) { target_ = target; }

    /// Tints per state, multiplied onto the target's colour (white = unchanged).
    Color hoverTint{1, 1, 1, 1};
    Color pressedTint{0.85f, 0.85f, 0.85f, 1};
    Color disabledTint{137 / 255.0f, 137 / 255.0f, 137 / 255.0f, 1};
    /// Scale factor while pressed, applied to the object's local scale (1 = no scaling).
    float pressScale = 0.92f;
    /// Seconds of real time a change of look takes.
    float duration = 0.1f;

    /// True when a press can click: the component is enabled, its object active, and its
    /// object's UiCollider present and enabled.
    bool isEnabled() const;
    /// Enables or disables the hit area (the object's UiCollider).
    void SetIsEnabled(bool enabled);
    UiCollider* collider() const;

    State state() const;
    bool isPressed() const { return pressed_; }

    /// Invokes the onClick handlers if the button is enabled. The UI system calls this on a
    /// release; code may call it to act as a click.
    void Click();

    // Driven by the UI system's pointer handling.
    /// The pointer went down on (true) or left (false) the button.
    void SetPressed(bool pressed);
    /// A free pointer is over the button.
    void SetHovered(bool hovered) { hovered_ = hovered; }
    /// Current press scaling: 1 at rest, pressScale when fully pressed.
    float pressFactor() const { return scaled_ ? 1.0f + (pressScale - 1.0f) * pressBlend_ : 1.0f; }

    /// Shows the current look at once.
    void OnEnable() override;
    /// Shows the current look at once (the hit area exists by now).
    void Start() override;
    /// Moves the look and the press scale toward the current state, in real time.
    void Update() override;
    /// Drops the press and restores the scale.
    void OnDisable() override;

private:
    Color StateTint(State s) const;
    /// Shows the look of the current state at once (no transition).
    void SnapLook();

    Widget* target_ = nullptr;
    bool pressed_ = false;
    bool hovered_ = false;
    bool scaled_ = false;          ///< the object's scale is currently driven by the press
    Vec3 restScale_{1, 1, 1};
    float pressBlend_ = 0;         ///< 0 at rest, 1 fully pressed
    Color tint_{1, 1, 1, 1};
};

}  // namespace engine
