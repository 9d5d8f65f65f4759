/*
 * Turns clock time into a progress value and applies it to a component's object. Start, Update and
 * Play all lead to Advance, which schedules the delay, moves factor_ and treats the ends according
 * to style; Sample then bends the progress through the curve and hands it to the subclass's
 * OnUpdate. A Once tween leaves through Finish, which applies the last value, disables the
 * component and runs the handlers. The static Begin functions restart a tween first and then fill
 * in its end points. The flag begun_ ties this together: while it is false, the next Advance
 * counts the delay anew.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenTargets.h"

namespace engine {

namespace {

// Progress summed from frame deltas carries float error; this close to an end counts as there,
// so a 1 s tween stepped in 1/60 s frames ends on its 60th frame.
constexpr float kEndTolerance = 1e-5f;

float Clamp01(float f) { return f < 0 ? 0 : (f > 1 ? 1 : f); }

// Casts across from Component to an interface it need not derive from, so the scan relies on
// run-time types. With several matches the earliest in component order wins; the pointer is
// borrowed from the object.
template <class I>
I* FindTarget(const GameObject& go) {
    for (const auto& c : go.components())
        if (auto* t = dynamic_cast<I*>(c.get())) return t;
    return nullptr;
}

}  // namespace

void Tween::SetTweenFactor(float factor) {
    // The clock fields stay as they are, so a running tween goes on from the new progress. Setting
    // 1 here does not finish it: isFinished is false and no handler runs.
    factor_ = Clamp01(factor);
    Sample(factor_, false);
}

void Tween::ResetToBeginning() {
    begun_ = false;
    factor_ = forward_ ? 0.0f : 1.0f;
    Sample(factor_, false);
}

void Tween::Play(bool forward) {
    forward_ = forward;
    // A disabled tween counts its delay again, whereas one already running just changes direction
    // and keeps its clock.
    if (!enabled()) {
        begun_ = false;
        SetEnabled(true);
    }
    // Starts the clock now rather than at the next Update. The first step has a delta of 0, but
    // with no delay a Once tween that already stands at the end, or has duration 0, finishes
    // inside this call.
    if (!begun_ && isActiveAndEnabled()) Advance();
}

void Tween::Sample(float factor, bool isFinished) {
    const float f = Clamp01(factor);
    // Only the input of the curve is clamped; its result goes on unclamped, and an empty curve
    // counts as a straight line.
    OnUpdate(curve.empty() ? f : curve.Evaluate(f), isFinished);
}

void Tween::AddOnFinished(std::function<void()> handler, bool oneShot) {
    // An empty function is dropped because calling it in Finish would throw.
    if (handler) onFinished_.push_back({std::move(handler), oneShot});
}

void Tween::ClearOnFinished() { onFinished_.clear(); }

// Clears what an earlier use left in style, curve, direction and progress, but keeps
// ignoreTimeScale and the handlers. It does not sample, which leaves Begin free to set `from` and
// `to` afterwards.
void Tween::Restart(float newDuration, float newDelay) {
    duration = newDuration;
    delay = newDelay;
    style = TweenStyle::Once;
    curve = AnimationCurve::Linear();
    forward_ = true;
    factor_ = 0;
    begun_ = false;
    SetEnabled(true);
}

void Tween::Start() { Advance(); }

void Tween::Update() { Advance(); }

void Tween::OnDisable() { begun_ = false; }

void Tween::Advance() {
    // Progress follows the clock rather than summing frame deltas, so Start and Update in the
    // same frame, or a Play between frames, never count a frame twice.
    const Time& clock = time();
    const bool real = ignoreTimeScale;
    const double now = real ? clock.realtimeSinceStartup() : clock.time();
    if (!begun_) {
        begun_ = true;
        // A negative delay counts as none.
        startAt_ = now + double(std::max(0.0f, delay));
        lastTime_ = now;
        lastOnReal_ = real;
    } else if (real != lastOnReal_) {
        lastTime_ = now;   // switched clocks: carry on from here
        lastOnReal_ = real;
    }
    if (now + 1e-9 < startAt_) {
        lastTime_ = now;
        return;
    }
    // In the frame where the delay runs out, only the time past its end counts: with startAt_
    // 10.5, lastTime_ 10.49 and now 10.52, delta is 0.02, not 0.03.
    const float delta = float(now - std::max(lastTime_, startAt_));
    lastTime_ = now;

    float f = factor_;
    // 2 and -1 lie beyond the ends, so Once finishes at once. Loop wraps both to 0, and PingPong
    // lands on 1 and 0 in turn.
    if (duration <= 0)
        f = forward_ ? 2.0f : -1.0f;   // straight past the end
    else
        f += (forward_ ? delta : -delta) / duration;

    switch (style) {
        case TweenStyle::Once:
            if (forward_ ? f >= 1 - kEndTolerance : f <= kEndTolerance) {
                // Snaps to the exact end before the last sample. The return matters too: a handler
                // may have restarted the tween, and falling through would overwrite its factor_.
                factor_ = forward_ ? 1.0f : 0.0f;
                Finish();
                return;
            }
            break;
        case TweenStyle::Loop:
            // Works in both directions: 1.25 becomes 0.25, and -0.25 becomes 0.75. Exactly 1 is
            // left alone, so the end value can show.
            if (f > 1 || f < 0) f -= std::floor(f);
            break;
        case TweenStyle::PingPong:
            if (f > 1) {
                // Reflects the overshoot at the end: 1.25 becomes 0.75, now heading back. Below 0,
                // -0.25 becomes 0.25, heading forward.
                f = 1 - (f - std::floor(f));
                forward_ = !forward_;
            } else if (f < 0) {
                f = -f;
                f -= std::floor(f);
                forward_ = !forward_;
            }
            break;
    }
    factor_ = f;
    Sample(factor_, false);
}

void Tween::Finish() {
    Sample(factor_, true);
    // Disabled before the handlers run, so a handler that plays the tween again is not undone
    // here.
    SetEnabled(false);
    // Handlers may add, clear or re-run the tween: call a copy.
    const std::vector<Handler> handlers = onFinished_;
    // One-shot handlers go before the calls: a handler that re-runs the tween to its end would
    // otherwise trigger them a second time.
    std::erase_if(onFinished_, [](const Handler& h) { return h.oneShot; });
    for (const Handler& h : handlers) h.fn();
}

// ---------------------------------------------------------------------------------------------

TweenPosition& TweenPosition::Begin(GameObject& go, float duration, const Vec3& to) {
    auto& t = Tween::Begin<TweenPosition>(go, duration);
    // Read at the call, so beginning again in mid-move continues from where the object is.
    t.from = go.transform().localPosition();
    t.to = to;
    // Applies the end value before returning to the caller. This branch goes through Sample, not
    // Finish, so it runs no handlers.
    if (duration <= 0) {
        t.Sample(1, true);
        t.SetEnabled(false);
    }
    return t;
}

void TweenPosition::OnUpdate(float amount, bool) { transform().SetLocalPosition(from + (to - from) * amount); }

TweenRotation& TweenRotation::Begin(GameObject& go, float duration, const Vec3& to) {
    auto& t = Tween::Begin<TweenRotation>(go, duration);
    t.from = go.transform().localEulerAngles();
    t.to = to;
    if (duration <= 0) {
        t.Sample(1, true);
        t.SetEnabled(false);
    }
    return t;
}

void TweenRotation::OnUpdate(float amount, bool) {
    // The angles are blended axis by axis, not along the shortest arc: 0 to 350 degrees passes
    // through 175.
    transform().SetLocalRotation(EulerDegrees(from + (to - from) * amount));
}

TweenScale& TweenScale::Begin(GameObject& go, float duration, const Vec3& to) {
    auto& t = Tween::Begin<TweenScale>(go, duration);
    t.from = go.transform().localScale();
    t.to = to;
    if (duration <= 0) {
        t.Sample(1, true);
        t.SetEnabled(false);
    }
    return t;
}

void TweenScale::OnUpdate(float amount, bool) { transform().SetLocalScale(from + (to - from) * amount); }

TweenColor& TweenColor::Begin(GameObject& go, float duration, const Color& to) {
    auto& t = Tween::Begin<TweenColor>(go, duration);
    // Without a target `from` keeps its earlier value, and OnUpdate does nothing until one
    // appears.
    if (IColorTarget* target = FindTarget<IColorTarget>(go)) t.from = target->color();
    t.to = to;
    if (duration <= 0) {
        t.Sample(1, true);
        t.SetEnabled(false);
    }
    return t;
}

void TweenColor::OnUpdate(float amount, bool) {
    // Looked up at every update rather than stored, so components may come and go while the tween
    // runs.
    IColorTarget* target = FindTarget<IColorTarget>(gameObject());
    if (!target) return;
    auto mix = [amount](float a, float b) { return a + (b - a) * amount; };
    target->SetColor({mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)});
}

TweenFill& TweenFill::Begin(GameObject& go, float duration, float to) {
    auto& t = Tween::Begin<TweenFill>(go, duration);
    if (IFillTarget* target = FindTarget<IFillTarget>(go)) t.from = target->fillAmount();
    t.to = to;
    if (duration <= 0) {
        t.Sample(1, true);
        t.SetEnabled(false);
    }
    return t;
}

void TweenFill::OnUpdate(float amount, bool) {
    if (IFillTarget* target = FindTarget<IFillTarget>(gameObject())) target->SetFillAmount(from + (to - from) * amount);
}

TweenLetters& TweenLetters::Begin(GameObject& go, float duration, std::string fullText) {
    auto& t = Tween::Begin<TweenLetters>(go, duration);
    t.text = std::move(fullText);
    if (duration <= 0) {
        t.Sample(1, true);
        t.SetEnabled(false);
    }
    return t;
}

namespace {

// Length of the UTF-8 sequence starting with `lead`; a stray continuation byte counts as one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

std::size_t TweenLetters::CodePointCount(const std::string& s) {
    std::size_t count = 0;
    // Steps from lead byte to lead byte: "é" is two bytes and adds one. A sequence cut off at the
    // end of the string still counts, as i merely runs past the size.
    for (std::size_t i = 0; i < s.size(); ++count) i += SequenceLength(static_cast<unsigned char>(s[i]));
    return count;
}

std::string TweenLetters::CodePointPrefix(const std::string& s, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < s.size(); ++n) i += SequenceLength(static_cast<unsigned char>(s[i]));
    return s.substr(0, std::min(i, s.size()));
}

void TweenLetters::OnUpdate(float amount, bool) {
    ITextTarget* target = FindTarget<ITextTarget>(gameObject());
    if (!target) return;
    // Captured once and kept, because from the first SetText on the target may hold just a prefix.
    if (text.empty()) text = target->text();
    const std::size_t total = CodePointCount(text);
    // A curve may dip below 0, and a negative count converted to size_t would be huge. Halves
    // round up: 5 characters at 0.5 show 3.
    const float clamped = Clamp01(amount);
    const std::size_t shown = std::min(total, std::size_t(std::lround(double(clamped) * double(total))));
    // The text is compared as well as the count, since a new text of the same length must still be
    // shown.
    if (shown == shown_ && target == shownOn_ && text == shownFrom_) return;
    shown_ = shown;
    shownOn_ = target;
    shownFrom_ = text;
    target->SetText(CodePointPrefix(text, shown));
}

}  // namespace engine
