// Keyboard focus: the choice of the next button (a table over one layout), and the UI system
// driving it with keys: Enter presses the focused button, not the one under the pointer; a
// pointer press or a button that stops being clickable drops the focus, and Enter taps again.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/UiDrawList.h"
#include "engine/ui/UiFocus.h"
#include "UiTestScene.h"

namespace engine::test {
namespace {

TEST(UiFocus, ChooseFocusFollowsReadingOrderAndDirections) {
    // A title button on top, a row of three below it (the middle one a little lower, as laid out
    // by hand), and one far down on the left.
    const std::vector<Vec2> c = {{0, 400}, {-200, 0}, {0, -10}, {200, 0}, {-200, -500}};
    enum { Top, RowL, RowM, RowR, Low };
    struct Case {
        int from;
        FocusMove move;
        int want;
    } cases[] = {
        {-1, FocusMove::Next, Top},        {-1, FocusMove::Previous, Low}, {-1, FocusMove::Down, Top},
        {Top, FocusMove::Next, RowL},      {RowL, FocusMove::Next, RowR},  {RowR, FocusMove::Next, RowM},
        {Low, FocusMove::Next, Top},       {Top, FocusMove::Previous, Low}, {RowM, FocusMove::Previous, RowR},
        {RowL, FocusMove::Right, RowM},    {RowM, FocusMove::Right, RowR}, {RowR, FocusMove::Right, RowR},
        {RowR, FocusMove::Left, RowM},     {Top, FocusMove::Down, RowM},   {RowL, FocusMove::Down, Low},
        {Low, FocusMove::Up, RowL},        {RowR, FocusMove::Up, Top},     {Top, FocusMove::Up, Top},
        {Low, FocusMove::Right, RowM},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ChooseFocus(c, k.from, k.move), k.want) << "from " << k.from << " move " << int(k.move);
    EXPECT_EQ(ChooseFocus({}, -1, FocusMove::Next), -1);
    EXPECT_EQ(ChooseFocus(c, 9, FocusMove::Next), Top) << "a stale index counts as no focus";
}

class UiFocusScene : public UiTestScene {
protected:
    void Key(engine::Key k) {
        input.InjectKeyDown(k);
        Frames();
        input.InjectKeyUp(k);
        Frames();
    }
    GameObject* Focus() const { return ui->focusedObject(); }
};

TEST_F(UiFocusScene, EnterPressesTheFocusedButtonAndTapsAgainOnceFocusIsDropped) {
    int left = 0, right = 0;
    Button& a = MakeButton("Left", nullptr, {-200, 0}, {100, 80}, 0, &left);
    MakeButton("Right", nullptr, {200, 0}, {100, 80}, 0, &right);
    Move({200, 0});   // the pointer rests on Right

    Key(Key::Enter);
    EXPECT_EQ(right, 1) << "without focus Enter taps where the pointer is";
    EXPECT_EQ(Focus(), nullptr);

    Key(Key::Tab);
    ASSERT_NE(Focus(), nullptr);
    EXPECT_EQ(Focus()->name(), "Left");
    input.InjectKeyDown(Key::Enter);
    Frames();
    EXPECT_TRUE(a.isPressed()) << "held Enter shows the pressed look";
    EXPECT_EQ(left, 0) << "the click comes on release";
    input.InjectKeyUp(Key::Enter);
    Frames();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1) << "the pointer's button was not tapped";
    Key(Key::Space);
    EXPECT_EQ(left, 2);

    Key(Key::Right);
    EXPECT_EQ(Focus()->name(), "Right");
    Key(Key::Left);
    EXPECT_EQ(Focus()->name(), "Left");

    // The focus ring is drawn round the focused button in the ring's colour.
    ui->focusRing.color = Color(1, 0.5f, 0, 1);
    UiDrawList list;
    ui->BuildUi(list);
    int ring = 0;
    for (const UiQuad& q : list.quads)
        if (q.color == ui->focusRing.color) {
            ++ring;
            EXPECT_LT(std::abs(q.rect.center.x + 200), 60 + ui->focusRing.gap + ui->focusRing.thickness);
        }
    EXPECT_EQ(ring, 4);

    // A button that stops being clickable loses the focus; Enter taps again.
    a.SetIsEnabled(false);
    Frames();
    EXPECT_EQ(Focus(), nullptr);
    Key(Key::Enter);
    EXPECT_EQ(right, 2);

    // A pointer press drops the focus too.
    a.SetIsEnabled(true);
    Key(Key::Tab);
    ASSERT_NE(Focus(), nullptr);
    Tap({200, 0});
    EXPECT_EQ(Focus(), nullptr);
    EXPECT_EQ(right, 3);
    EXPECT_EQ(left, 2);
}

TEST_F(UiFocusScene, CoveredButtonsAreNotReachable) {
    int under = 0, over = 0;
    MakeButton("Under", nullptr, {0, 0}, {100, 80}, 0, &under);
    MakeButton("Over", nullptr, {0, 0}, {200, 160}, 5, &over);
    Key(Key::Tab);
    ASSERT_NE(Focus(), nullptr);
    EXPECT_EQ(Focus()->name(), "Over");
    Key(Key::Tab);
    EXPECT_EQ(Focus()->name(), "Over") << "Tab wraps to the only clickable button";
    Key(Key::Enter);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
}

}  // namespace
}  // namespace engine::test
