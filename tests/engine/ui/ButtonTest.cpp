// Button feel and click rules: scale and tint while pressed, a click only for a release inside
// without a drag.
#include "UiTestScene.h"

namespace engine::test {
namespace {

class ButtonTest : public UiTestScene {};

TEST_F(ButtonTest, ScalesDownAndTintsWhilePressedThenClicksOnRelease) {
    int clicks = 0;
    Button& b = MakeButton("BtnPlay", nullptr, {0, 0}, {200, 200}, 0, &clicks);
    b.transform().SetLocalScale({2, 2, 1});
    Sprite& sprite = *b.gameObject().GetComponent<Sprite>();
    sprite.SetColor(Color::Hex(0xff8a00));
    Frames();

    // 400 canvas pixels wide at rest, 368 while pressed.
    Down({190, 0});
    Frames(10);
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(b.state(), Button::State::Pressed);
    EXPECT_NEAR(b.transform().localScale().x, 2 * b.pressScale, 1e-4);
    EXPECT_NEAR(sprite.stateTint().r, b.pressedTint.r, 1e-4);
    EXPECT_EQ(sprite.color(), Color::Hex(0xff8a00));   // the widget's own colour is kept
    EXPECT_EQ(clicks, 0);                               // nothing happens on the way down

    // A release near the edge counts against the size at rest, not the shrunken one.
    Up({190, 0});
    EXPECT_EQ(clicks, 1);
    Frames(10);
    EXPECT_FALSE(b.isPressed());
    EXPECT_NEAR(b.transform().localScale().x, 2, 1e-4);
    EXPECT_NEAR(sprite.stateTint().r, 1, 1e-4);
}

TEST_F(ButtonTest, NoClickWhenReleasedOutsideOrAfterADrag) {
    int clicks = 0;
    MakeButton("Btn", nullptr, {0, 0}, {200, 200}, 0, &clicks);

    // Slides off the edge by less than the drag threshold, released outside.
    Down({95, 0});
    Move({105, 0});
    Up({105, 0});
    EXPECT_EQ(clicks, 0);

    // Moves far and comes back: a drag never clicks.
    Down({0, 0});
    Move({0, 60});
    Move({0, 0});
    Up({0, 0});
    EXPECT_EQ(clicks, 0);

    // Small jitter is still a tap.
    Down({0, 0});
    Move({5, 4});
    Up({5, 4});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DisabledButtonShowsDisabledLookAndIgnoresPresses) {
    int clicks = 0;
    Button& b = MakeButton("Btn", nullptr, {0, 0}, {200, 200}, 0, &clicks);
    Frames();
    b.SetIsEnabled(false);
    Frames(10);
    EXPECT_EQ(b.state(), Button::State::Disabled);
    EXPECT_NEAR(b.gameObject().GetComponent<Sprite>()->stateTint().g, 137 / 255.0f, 1e-4);
    Tap({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(b.transform().localScale().x, 1);

    // Disabling while pressed: no click on release.
    b.SetIsEnabled(true);
    Down({0, 0});
    b.SetIsEnabled(false);
    Up({0, 0});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, HandlersMayDeactivateTheButtonAndRunInOrder) {
    std::vector<int> order;
    Button& b = MakeButton("Btn", nullptr, {0, 0}, {200, 200}, 0, nullptr);
    b.onClick.push_back([&] { order.push_back(1); b.gameObject().SetActive(false); });
    b.onClick.push_back([&] { order.push_back(2); });
    Tap({0, 0});
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    Tap({0, 0});
    EXPECT_EQ(order.size(), 2u);
    b.gameObject().SetActive(true);
    Frames();
    EXPECT_FLOAT_EQ(b.transform().localScale().x, 1);   // not left shrunk by the press
}

}  // namespace
}  // namespace engine::test
