// Animation curves and tween components.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenTargets.h"

namespace {

using engine::AnimationCurve;
using engine::GameObject;
using engine::Keyframe;
using engine::Scene;
using engine::TweenStyle;

// Each key is {time, value, in tangent, out tangent}. The table below checks sorted and unsorted
// keys, times outside the keys and stepped segments; the factory curves and AddKey follow.
TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutside) {
    // Hand-computed with h00 = 2s³-3s²+1, h10 = s³-2s²+s, h01 = -2s³+3s², h11 = s³-s².
    const AnimationCurve unit({{0, 0, 0, 2}, {1, 1, 0, 0}});
    // Tangents are slopes per unit of time, so the segment length multiplies them. At t=3, s is
    // 0.5 and the sum is 0.5 + 0.75 + 2.5 + 0.25 = 4; without the factor 2 it would be 3.5.
    const AnimationCurve wide({{4, 5, -1, 0}, {2, 1, 0, 3}});   // unsorted on purpose; dt = 2
    const AnimationCurve three({{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}});
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent cannot go through the Hermite sum, since infinity would swamp the
    // result. The segment holds its left value instead: 1 at t=0.99, and 3 only once the next key
    // is reached.
    const AnimationCurve step({{0, 1, 0, inf}, {1, 3, 0, 0}});
    struct Case {
        const AnimationCurve* curve;
        float t;
        float expected;
    };
    const Case cases[] = {
        {&unit, 0.5f, 0.75f},           // 0.125·1·2 + 0.5·1
        {&unit, 0.25f, 0.4375f},        // h10 = 0.140625 → ·2 = 0.28125; h01 = 0.15625
        {&wide, 3.0f, 4.0f},            // 0.5·1 + 0.125·2·3 + 0.5·5 - 0.125·2·(-1)
        {&wide, 1.0f, 1.0f},            // before the first key: first value
        {&wide, 9.0f, 5.0f},            // after the last key: last value
        {&three, 2.0f, 1.0f},           // second segment, flat tangents: halfway
        {&three, 1.0f, 2.0f},           // on a key
        {&step, 0.99f, 1.0f},           // infinite tangent: a step
        {&step, 1.0f, 3.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;

    EXPECT_NEAR(AnimationCurve::Linear().Evaluate(0.3f), 0.3f, 1e-6f);
    // The arguments are start time, start value, end time, end value: 1.5 of 2 is 0.75, and 10 +
    // 0.75·10 = 17.5.
    EXPECT_NEAR(AnimationCurve::Linear(0, 10, 2, 20).Evaluate(1.5f), 17.5f, 1e-5f);
    EXPECT_NEAR(AnimationCurve::EaseInOut().Evaluate(0.25f), 0.15625f, 1e-6f);   // 3s² - 2s³
    EXPECT_NEAR(AnimationCurve::Constant(0, 1, 4).Evaluate(0.6f), 4.0f, 1e-6f);
    // A curve without keys evaluates to 0 and does not fail.
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0.0f);

    AnimationCurve built;
    // The later key goes in first, so AddKey has to keep the keys ordered by time. Slopes of 1 at
    // both ends make a straight line: 0.125 + 0.5 - 0.125 = 0.5 halfway.
    built.AddKey({1, 1, 1, 1});
    built.AddKey({0, 0, 1, 1});
    EXPECT_NEAR(built.Evaluate(0.5f), 0.5f, 1e-6f);
}

// Factors the tween shows after each frame of 0.3 s, for a 1 s tween from x=0 to x=10.
TEST(Tween, StylesOnceLoopAndPingPong) {
    struct Case {
        TweenStyle style;
        std::vector<float> factors;
        bool endsDisabled;
    };
    // The first frame only starts the tween, hence the leading 0. The fifth frame reaches a raw
    // 1.2: Once clamps it to 1, Loop wraps it to 0.2 and PingPong reflects it to 0.8. PingPong
    // later reflects at the bottom as well, where 0.2 - 0.3 = -0.1 becomes 0.1.
    const Case cases[] = {
        {TweenStyle::Once, {0, 0.3f, 0.6f, 0.9f, 1, 1, 1}, true},
        {TweenStyle::Loop, {0, 0.3f, 0.6f, 0.9f, 0.2f, 0.5f, 0.8f, 0.1f}, false},
        {TweenStyle::PingPong, {0, 0.3f, 0.6f, 0.9f, 0.8f, 0.5f, 0.2f, 0.1f, 0.4f}, false},
    };
    for (const Case& c : cases) {
        Scene scene;
        GameObject& go = scene.CreateObject("T");
        auto& t = go.AddComponent<engine::TweenPosition>();
        t.to = {10, 0, 0};
        t.duration = 1;
        t.style = c.style;
        int finished = 0;
        t.AddOnFinished([&] { ++finished; });
        for (std::size_t i = 0; i < c.factors.size(); ++i) {
            scene.RunFrame(0.3);
            EXPECT_NEAR(go.transform().localPosition().x, 10 * c.factors[i], 1e-3f)
                << "style " << int(c.style) << " frame " << i;
        }
        EXPECT_EQ(t.enabled(), !c.endsDisabled);
        // Once stays at 1 for two more frames after finishing, so a count of exactly 1 also shows
        // that the handler is not called again.
        EXPECT_EQ(finished, c.endsDisabled ? 1 : 0);
    }
}

// One tween goes through all the steps in turn, so each block relies on the factor, direction and
// enabled state that the block before it left behind.
TEST(Tween, ReverseResetDelayRealTimeAndEnabled) {
    Scene scene;
    GameObject& go = scene.CreateObject("T");
    auto& t = go.AddComponent<engine::TweenScale>();
    t.from = {1, 1, 1};
    t.to = {3, 3, 3};
    t.duration = 1;
    // The delay counts from the starting frame. With frames of 0.25 s, the second is still inside
    // it, the third is exactly at its end, and the fourth is the first to move, to a factor of
    // 0.25.
    t.delay = 0.5f;
    t.curve = AnimationCurve::EaseInOut();
    auto x = [&] { return go.transform().localScale().x; };
    scene.RunFrame(0.25);   // starts: the start value shows
    EXPECT_NEAR(x(), 1, 1e-5f);
    scene.RunFrame(0.25);
    EXPECT_NEAR(x(), 1, 1e-5f) << "still in the delay";
    scene.RunFrame(0.25);
    EXPECT_NEAR(x(), 1, 1e-5f) << "the delay just ended";
    scene.RunFrame(0.25);
    // The curve shapes the value while tweenFactor stays linear: EaseInOut turns 0.25 into
    // 0.15625, so the scale is 1.3125, yet the factor read below is 0.25.
    EXPECT_NEAR(x(), 1 + 2 * 0.15625f, 1e-4f) << "eased a quarter of the way";

    t.SetEnabled(false);
    scene.RunFrame(0.25);
    EXPECT_NEAR(t.tweenFactor(), 0.25f, 1e-5f) << "disabled: stopped";

    // Reverse from where it is, without the delay counting against real time at scale 0.
    scene.time().SetTimeScale(0);
    // Scaled time stands still at scale 0, so without this the frames below would not move the
    // tween.
    t.ignoreTimeScale = true;
    t.delay = 0;
    // Reversing enables the tween again and keeps its factor, so it runs down from 0.25 and does
    // not jump to the end first.
    t.PlayReverse();
    EXPECT_TRUE(t.enabled());
    int finished = 0;
    // The second argument makes the handler one-shot; the last check of the test relies on it.
    t.AddOnFinished([&] { ++finished; }, true);
    scene.RunFrame(0.125);
    EXPECT_NEAR(t.tweenFactor(), 0.125f, 1e-5f);
    // 0.125 - 0.25 would be below 0, so the factor is clamped there, which ends the reverse run
    // and disables the tween.
    scene.RunFrame(0.25);
    EXPECT_NEAR(t.tweenFactor(), 0.0f, 1e-6f);
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(finished, 1);

    // The direction is turned before the reset, so that the beginning is the factor 0 end. Of the
    // five frames below, one starts the tween and four move it by 0.25 each, up to 1.
    t.PlayForward();
    t.ResetToBeginning();
    EXPECT_EQ(t.tweenFactor(), 0.0f);
    // It starts over in the next frame and moves from the one after.
    for (int i = 0; i < 5; ++i) scene.RunFrame(0.25);
    EXPECT_NEAR(x(), 3, 1e-5f);
    EXPECT_EQ(finished, 1) << "a one-shot handler runs once";
}

// Minimal widgets implementing the tween target interfaces.
struct Tinted : engine::Component, engine::IColorTarget {
    engine::Color c{1, 1, 1, 1};
    engine::Color color() const override { return c; }
    void SetColor(const engine::Color& v) override { c = v; }
};
struct Bar : engine::Component, engine::IFillTarget {
    float fill = 1;
    float fillAmount() const override { return fill; }
    void SetFillAmount(float a) override { fill = a; }
};
struct Text : engine::Component, engine::ITextTarget {
    std::string s;
    // Counts the writes, so the test can tell a skipped SetText from one that repeats the same
    // text.
    int sets = 0;
    const std::string& text() const override { return s; }
    void SetText(const std::string& v) override {
        s = v;
        ++sets;
    }
};

TEST(Tween, ColorFillLettersAndBeginHelpers) {
    Scene scene;
    GameObject& go = scene.CreateObject("W");
    auto& tint = go.AddComponent<Tinted>();
    auto& bar = go.AddComponent<Bar>();
    auto& text = go.AddComponent<Text>();
    // Set before Begin, which takes the current colour as the start. Halfway to {1, 0.5, 0, 0}
    // that gives 0.5 red, 0.25 green and 0.5 alpha.
    tint.c = {0, 0, 0, 1};

    engine::TweenColor::Begin(go, 1, {1, 0.5f, 0, 0});
    engine::TweenFill::Begin(go, 1, 0);
    engine::TweenLetters::Begin(go, 1, "Hi你好");   // four code points
    // This frame starts the three tweens and the next one brings them to 0.5, which is two of the
    // four letters.
    scene.RunFrame(0.5);
    scene.RunFrame(0.5);
    EXPECT_NEAR(tint.c.r, 0.5f, 1e-5f);
    EXPECT_NEAR(tint.c.g, 0.25f, 1e-5f);
    EXPECT_NEAR(tint.c.a, 0.5f, 1e-5f);
    EXPECT_NEAR(bar.fill, 0.5f, 1e-5f);
    EXPECT_EQ(text.s, "Hi");
    // 0.75 of four code points is three. Cutting by bytes would split the first Chinese character,
    // which takes three bytes.
    scene.RunFrame(0.25);
    EXPECT_EQ(text.s, "Hi你");
    const int sets = text.sets;
    scene.RunFrame(0.0);
    EXPECT_EQ(text.sets, sets) << "an unchanged count does not rewrite the text";
    scene.RunFrame(0.25);
    EXPECT_EQ(text.s, "Hi你好");
    EXPECT_EQ(bar.fill, 0.0f);

    // One, three and four bytes make eight bytes in all but three code points.
    EXPECT_EQ(engine::TweenLetters::CodePointCount("a\xE4\xBD\xA0\xF0\x9F\x98\x80"), 3u);
    EXPECT_EQ(engine::TweenLetters::CodePointPrefix("a\xE4\xBD\xA0z", 2), "a\xE4\xBD\xA0");

    go.transform().SetLocalPosition({1, 1, 1});
    // Begin applies the target itself when the duration is 0; no frame runs before the check.
    auto& move = engine::TweenPosition::Begin(go, 0, {4, 5, 6});
    EXPECT_EQ(go.transform().localPosition(), engine::Vec3(4, 5, 6)) << "duration 0 lands at once";
    EXPECT_FALSE(move.enabled());
    engine::TweenRotation::Begin(go, 1, {0, 90, 0});
    for (int i = 0; i < 3; ++i) scene.RunFrame(0.5);
    EXPECT_NEAR(go.transform().localEulerAngles().y, 90, 1e-3f);
}

}  // namespace
