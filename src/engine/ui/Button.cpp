/*
 * Turns the enabled, pressed and hovered flags into a tint on the target widget and a scale on the
 * button's own transform. The flags arrive through SetPressed and SetHovered, and Update moves the
 * displayed look toward whatever state() derives from them that frame. SnapLook skips the
 * transition on activation, and OnDisable resets scale and flags so that a reactivated button
 * starts from rest.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiCollider.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// Clamping to the goal prevents overshoot: from 0.9 to 1 with step 0.2 gives 1, not 1.1.
float Toward(float from, float to, float step) {
    return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

}  // namespace

Widget* Button::tweenTarget() const {
    if (target_) return target_;
    if (Widget* w = gameObject().GetComponent<Widget>()) return w;
    return gameObject().GetComponentInChildren<Widget>(true);
}

UiCollider* Button::collider() const { return gameObject().GetComponent<UiCollider>(); }

bool Button::isEnabled() const {
    if (!enabled() || !gameObject().activeInHierarchy()) return false;
    const UiCollider* c = collider();
    return c && c->enabled();
}

void Button::SetIsEnabled(bool on) {
    UiCollider* c = collider();
    if (!c) {
        // A missing collider already counts as disabled, so one is created only to enable the
        // button.
        if (!on) return;
        c = &gameObject().AddComponent<UiCollider>();
    }
    c->SetEnabled(on);
}

Button::State Button::state() const {
    if (!isEnabled()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Hover;
    return State::Normal;
}

Color Button::StateTint(State s) const {
    switch (s) {
        case State::Normal: return {1, 1, 1, 1};
        case State::Hover: return hoverTint;
        case State::Pressed: return pressedTint;
        case State::Disabled: return disabledTint;
    }
    return {1, 1, 1, 1};
}

void Button::Click() {
    if (!isEnabled()) return;
    // By index with a copy: a handler may change the list (or disable the button).
    for (std::size_t i = 0; i < onClick.size(); ++i) {
        std::function<void()> fn = onClick[i];
        if (fn) fn();
    }
}

void Button::SetPressed(bool pressed) {
    // The rest scale is captured only while the press is not driving the scale; a second press
    // during the release animation would otherwise store the shrunken size as the rest size.
    if (pressed && !scaled_) {
        restScale_ = transform().localScale();
        scaled_ = true;
    }
    pressed_ = pressed;
}

void Button::SnapLook() {
    tint_ = StateTint(state());
    if (Widget* w = tweenTarget()) w->SetStateTint(tint_);
}

// On (re)activation and again before the first frame, when the builder has added the collider.
void Button::OnEnable() { SnapLook(); }

void Button::Start() { SnapLook(); }

void Button::Update() {
    const float dt = time().unscaledDeltaTime();
    // A 0.02 s frame with duration 0.1 gives step 0.2, so a full press blend takes five frames; a
    // duration of zero or less jumps to the goal.
    const float step = duration > 0 ? dt / duration : 1.0f;

    const Color goal = StateTint(state());
    tint_ = {Toward(tint_.r, goal.r, step), Toward(tint_.g, goal.g, step), Toward(tint_.b, goal.b, step),
             Toward(tint_.a, goal.a, step)};
    if (Widget* w = tweenTarget()) w->SetStateTint(tint_);

    if (scaled_) {
        pressBlend_ = Toward(pressBlend_, pressed_ ? 1.0f : 0.0f, step);
        // Halfway through a press with pressScale 0.92 the factor is 1 - 0.08 * 0.5 = 0.96.
        const float f = 1.0f + (pressScale - 1.0f) * pressBlend_;
        transform().SetLocalScale({restScale_.x * f, restScale_.y * f, restScale_.z});
        // Back at rest the button stops driving the scale, so scale tweens may own it again.
        if (!pressed_ && pressBlend_ == 0) scaled_ = false;
    }
}

void Button::OnDisable() {
    if (scaled_) transform().SetLocalScale(restScale_);
    scaled_ = false;
    pressBlend_ = 0;
    pressed_ = false;
    hovered_ = false;
}

}  // namespace engine
