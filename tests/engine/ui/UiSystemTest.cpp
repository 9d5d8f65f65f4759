// Hit testing, the automation look-ups and the state line lists of the UI system.
#include <algorithm>

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "UiTestScene.h"

namespace engine::test {
namespace {

// Taps points on a canvas and checks which object takes the press, then asks the same UI system
// for button look-ups, active panels and labels. The fixture tests build widgets under the canvas
// that UiTestScene made, with the origin in the middle, and count clicks in local integers that
// the buttons reach by pointer. A tap is two scene frames, press then release, so objects and
// depths are set up before it. The last test makes its own scene, because the fixture adds the
// system before the canvas and that order is what it reverses.
class UiHitTest : public UiTestScene {};

// Two buttons overlap at the origin; which one a tap there clicks.
TEST_F(UiHitTest, TopmostByDepthThenHierarchyOrder) {
    struct Case {
        int depthFirst, depthSecond;
        bool firstWins;
    };
    const Case cases[] = {{5, 0, true}, {0, 5, false}, {3, 3, false} /* equal: later sibling on top */};
    for (const Case& c : cases) {
        int first = 0, second = 0;
        GameObject& group = Object("Group", nullptr);
        // First spans x from -70 to 30 and Second from -30 to 70, so they share -30 to 30 and a
        // tap at 0 has to choose between them.
        MakeButton("First", &group, {-20, 0}, {100, 100}, c.depthFirst, &first);
        MakeButton("Second", &group, {20, 0}, {100, 100}, c.depthSecond, &second);
        Tap({0, 0});
        EXPECT_EQ(first, c.firstWins ? 1 : 0) << c.depthFirst << " vs " << c.depthSecond;
        EXPECT_EQ(second, c.firstWins ? 0 : 1) << c.depthFirst << " vs " << c.depthSecond;
        // Outside the overlap each button is alone.
        Tap({-65, 0});
        // The tap at -65 lies within First alone and this one within Second alone, so both
        // counters grow by one whichever button won the overlap.
        Tap({65, 0});
        EXPECT_EQ(first, c.firstWins ? 2 : 1);
        EXPECT_EQ(second, c.firstWins ? 1 : 2);
        // The buttons hold pointers to this pass's counters, which end with the loop body, and the
        // next pass builds at the same spots. The group has to be gone by then.
        scene.Destroy(group);
        Frames();
    }
}

TEST_F(UiHitTest, ChildOfEqualDepthIsAboveItsParent) {
    int parentClicks = 0, childClicks = 0;
    Button& parent = MakeButton("Parent", nullptr, {0, 0}, {300, 300}, 0, &parentClicks);
    MakeButton("Child", &parent.gameObject(), {0, 0}, {100, 100}, 0, &childClicks);
    Tap({0, 0});
    // x = 120 is inside the parent (up to 150) but past the child (up to 50). One click on each
    // shows that the tap at the origin did not reach the parent as well.
    Tap({120, 0});
    EXPECT_EQ(childClicks, 1);
    EXPECT_EQ(parentClicks, 1);
}

TEST_F(UiHitTest, DisabledHitAreaIsNotPressedAndLetsPressesThrough) {
    int under = 0, over = 0;
    MakeButton("Under", nullptr, {0, 0}, {200, 200}, 0, &under);
    Button& top = MakeButton("Over", nullptr, {0, 0}, {200, 200}, 10, &over);

    // Switched off on the collider, not on the button: the button's enabled state has to follow
    // its hit area.
    top.collider()->SetEnabled(false);
    EXPECT_FALSE(top.isEnabled());
    Tap({0, 0});
    EXPECT_EQ(over, 0);
    EXPECT_EQ(under, 1);

    // Now the other way round: enabling the button must bring the collider back, or the tap would
    // fall through to Under a second time.
    top.SetIsEnabled(true);
    Tap({0, 0});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);

    // A button that never had a hit area cannot be clicked at all.
    int bare = 0;
    // At y = 400 this is clear of the two 200-high buttons, so neither of them can take the tap in
    // its place.
    GameObject& go = Object("Bare", nullptr, {0, 400});
    go.AddComponent<Sprite>("TestButton").SetDepth(20);
    go.AddComponent<Button>().onClick.push_back([&] { ++bare; });
    Tap({0, 400});
    EXPECT_EQ(bare, 0);
    EXPECT_FALSE(go.GetComponent<Button>()->isEnabled());
}

TEST_F(UiHitTest, InactiveParentHidesItsButtons) {
    int under = 0, inPanel = 0;
    MakeButton("Under", nullptr, {0, 0}, {200, 200}, 0, &under);
    GameObject& panel = Object("Panel", nullptr);
    MakeButton("InPanel", &panel, {0, 0}, {200, 200}, 10, &inPanel);
    // The parent alone is switched off. The button's own flag is untouched, so it works again as
    // soon as the parent returns.
    panel.SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(inPanel, 0);
    EXPECT_EQ(under, 1);
    panel.SetActive(true);
    Tap({0, 0});
    EXPECT_EQ(inPanel, 1);
}

TEST_F(UiHitTest, CoverWithHitAreaBlocksButtonsBelow) {
    int clicks = 0;
    MakeButton("Button", nullptr, {0, 0}, {200, 200}, 0, &clicks);
    GameObject& cover = Object("Cover", nullptr);
    cover.AddComponent<Widget>().SetSize({720, 1280});
    cover.GetComponent<Widget>()->SetDepth(50);
    // There is no Button here: a hit area is enough to stop a press, even when nothing reacts to
    // it.
    cover.AddComponent<UiCollider>();
    Tap({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui->HitTest({0, 0}), &cover);
    // The cover keeps its size and its depth of 50. With the hit area off, depth alone no longer
    // blocks the button.
    cover.GetComponent<UiCollider>()->SetEnabled(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
}

// A dialog: a group object without a widget holds a full-screen dim that swallows taps, and a
// button drawn above the dim. The dim's area must not take the button's place on top.
TEST_F(UiHitTest, ButtonAboveADimInAGroupWithoutAWidgetIsClickable) {
    int clicks = 0;
    GameObject& dialog = Object("Dialog", nullptr);
    GameObject& dim = Object("Dim", &dialog);
    dim.AddComponent<Widget>().SetSize({720, 1280});
    dim.GetComponent<Widget>()->SetDepth(10);
    dim.AddComponent<UiCollider>();
    MakeButton("BtnOk", &dialog, {0, 0}, {200, 100}, 20, &clicks);
    // A decoration drawn above everything else in the dialog, with no hit area of its own.
    Object("Ribbon", &dialog).AddComponent<Widget>().SetDepth(30);
    // The dim and the button both contain the origin, so depth 20 has to beat depth 10 although
    // the dialog that groups them has no widget, and so no depth, of its own.
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    Tap({0, 400});
    // y = 400 is above the button, which ends at 50, but within the dim, which reaches 640. The
    // dim takes the press and the click count stays at 1.
    EXPECT_EQ(ui->HitTest({0, 400}), &dim);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiHitTest, ScrollViewClipsPressesToItsViewport) {
    int behind = 0, inside = 0;
    MakeButton("Behind", nullptr, {300, 0}, {100, 100}, 0, &behind);
    GameObject& view = Object("View", nullptr);
    view.AddComponent<Widget>().SetSize({400, 400});
    view.AddComponent<ScrollView>();
    GameObject& content = Object("Content", &view);
    // Sticks out of the 400-wide viewport: only its part within x < 200 can be pressed.
    MakeButton("Cell", &content, {200, 0}, {200, 100}, 10, &inside);
    // x = 300 is the cell's right edge and 100 past the viewport's, so the cell's higher depth
    // must not count and the press goes to Behind, which spans 250 to 350.
    Tap({300, 0});
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(behind, 1);
    // x = 150 is in both the cell (100 to 300) and the viewport (-200 to 200).
    Tap({150, 0});
    EXPECT_EQ(inside, 1);
}

TEST_F(UiHitTest, RotatedAndScaledButtonsAreHitWhereTheyAreDrawn) {
    int clicks = 0;
    Button& b = MakeButton("Turned", nullptr, {100, 100}, {200, 20}, 0, &clicks);
    b.transform().SetLocalEulerAngles({0, 0, 90});   // now tall and thin
    b.transform().SetLocalScale({0.5f, 0.5f, 1});   // 10 × 100 on the canvas
    // Drawn, the button covers x 95 to 105 and y 50 to 150, so this tap hits and the one at (140,
    // 100) misses. Untransformed it would cover x 0 to 200 and y 90 to 110, and both results would
    // be swapped.
    Tap({100, 140});
    EXPECT_EQ(clicks, 1);
    Tap({140, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiHitTest, FindButtonSaysWhetherAndWhyItCanBeClicked) {
    GameObject& menu = Object("Menu", nullptr);
    menu.AddComponent<Panel>();
    Button& play = MakeButton("BtnPlay", &menu, {0, 0}, {200, 100}, 0, nullptr);
    Button& shop = MakeButton("BtnShop", &menu, {0, -300}, {200, 100}, 0, nullptr);
    Button& hidden = MakeButton("BtnHidden", &menu, {0, 300}, {200, 100}, 0, nullptr);
    hidden.gameObject().SetActive(false);
    shop.SetIsEnabled(false);

    UiSystem::ButtonInfo info = ui->FindButton("BtnPlay");
    EXPECT_EQ(info.button, &play);
    EXPECT_TRUE(info.clickable);
    EXPECT_EQ(info.center, Vec2(0, 0));
    // A path may begin at the parent or further up at the canvas, as long as it ends in the
    // button's name.
    EXPECT_EQ(ui->FindButton("Menu/BtnPlay").button, &play);
    EXPECT_EQ(ui->FindButton("Canvas/Menu/BtnPlay").button, &play);
    EXPECT_EQ(ui->FindButton("nu/BtnPlay").button, nullptr);   // a path matches whole names only

    info = ui->FindButton("BtnShop");
    // Active and clickable are separate answers: a disabled button is still active, and the reason
    // tells the two cases apart.
    EXPECT_TRUE(info.active);
    EXPECT_FALSE(info.clickable);
    EXPECT_EQ(info.reason, "hit area disabled");

    info = ui->FindButton("BtnHidden");
    EXPECT_FALSE(info.active);
    EXPECT_EQ(info.reason, "inactive");

    // Covered by a dialog: the click would land on the dialog.
    GameObject& dialog = Object("Dialog", nullptr);
    // Large enough to contain the centre of BtnPlay, and at depth 100 above it. The reason gives
    // the full path of the covering object.
    dialog.AddComponent<Widget>().SetSize({720, 1280});
    dialog.GetComponent<Widget>()->SetDepth(100);
    dialog.AddComponent<UiCollider>();
    info = ui->FindButton("BtnPlay");
    EXPECT_FALSE(info.clickable);
    EXPECT_EQ(info.reason, "covered by Canvas/Dialog");

    EXPECT_EQ(ui->FindButton("Nothing").button, nullptr);
}

TEST_F(UiHitTest, ClickThroughInjectedPointerAtTheReportedCentre) {
    int clicks = 0;
    GameObject& corner = Object("Corner", nullptr, {250, 500});
    MakeButton("BtnGift", &corner, {30, 40}, {80, 80}, 0, &clicks);
    const UiSystem::ButtonInfo info = ui->FindButton("BtnGift");
    ASSERT_TRUE(info.clickable) << info.reason;
    // The parent's offset is added in: 250 + 30 and 500 + 40. The result is in canvas units, so it
    // can go straight into Tap.
    EXPECT_EQ(info.center, Vec2(280, 540));
    Tap(info.center);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiHitTest, StateListsOnlyActivePanelsAndLabels) {
    GameObject& menu = Object("PnlMenu", nullptr);
    menu.AddComponent<Panel>();
    GameObject& end = Object("PnlEndGame", nullptr);
    end.AddComponent<Panel>();
    Object("TxtScore", &menu).AddComponent<Label>("[b]12");
    Object("TxtBest", &end).AddComponent<Label>("Best 40");
    // One switch has to remove two entries, the panel on this object and the label on its child.
    end.SetActive(false);

    std::vector<std::string> panels;
    ui->ActivePanels(panels);
    EXPECT_EQ(panels, std::vector<std::string>{"PnlMenu"});
    std::vector<std::pair<std::string, std::string>> labels;
    ui->ActiveLabels(labels);
    ASSERT_EQ(labels.size(), 1u);
    // The text comes back with its markup, as it was set.
    EXPECT_EQ(labels[0], (std::pair<std::string, std::string>{"TxtScore", "[b]12"}));

    // A disabled canvas shows nothing.
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    // Emptied here so that the name found by the first call cannot be what the next check sees.
    panels.clear();
    ui->ActivePanels(panels);
    EXPECT_TRUE(panels.empty());
}

// The scene builder may make the canvas before it adds the system.
TEST(UiSystem, AdoptsCanvasesEnabledBeforeIt) {
    Scene scene;
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& button = scene.CreateObject("BtnPlay", &canvas.transform());
    button.AddComponent<Widget>(Vec2(100, 100));
    button.AddComponent<UiCollider>();
    button.AddComponent<Button>();
    // Added after the canvas and its button are complete. No frame runs before the queries below,
    // so they must already see a canvas that was enabled when no UI system existed.
    UiSystem& ui = scene.AddSystem(std::make_unique<UiSystem>(scene));
    EXPECT_TRUE(ui.FindButton("BtnPlay").clickable);
    EXPECT_EQ(ui.HitTest({0, 0}), &button);
}

}  // namespace
}  // namespace engine::test
