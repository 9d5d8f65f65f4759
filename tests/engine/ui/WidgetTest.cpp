// What widgets put into the draw list, anchors under other window aspects, grids and the
// immediate-mode labels.
#include "engine/render/TextMetrics.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiTexture.h"
#include "engine/ui/Widget.h"
#include "UiTestScene.h"

namespace engine::test {
namespace {

// Checks the geometry that the UI produces: rects, depths, colours and clipping in the draw list,
// positions after anchoring and grid layout, and immediate-mode text. The tests set up objects
// under the fixture's canvas, then collect a fresh list with Build or read positions and sizes
// back from the objects. Canvas units run upwards and to the right from the middle, and parent
// positions and scales carry into the expected numbers. The label term resolver and the immediate
// draw list are static, so the tests that use them clear them at the end.
class WidgetTest : public UiTestScene {
protected:
    // Starts from an empty list, so a second call shows the present state instead of adding to the
    // first. It runs no frame: what a test has just set must reach the list without one.
    UiDrawList Build() {
        UiDrawList list;
        ui->BuildUi(list);
        return list;
    }
};

// The small tolerance absorbs float rounding from the chain of positions and scales.
void ExpectRect(const UiRect& r, Vec2 center, Vec2 size) {
    EXPECT_NEAR(r.center.x, center.x, 1e-3);
    EXPECT_NEAR(r.center.y, center.y, 1e-3);
    EXPECT_NEAR(r.size.x, size.x, 1e-3);
    EXPECT_NEAR(r.size.y, size.y, 1e-3);
}

TEST_F(WidgetTest, SpritesAndLabelsBecomeDrawItemsWithRectsDepthAndAlpha) {
    GameObject& panel = Object("PnlContinue", nullptr, {100, 50});
    panel.AddComponent<Panel>(100);
    panel.transform().SetLocalScale({2, 2, 1});
    GameObject& ring = Object("CircleCountDown", &panel, {10, 20});
    Sprite& s = ring.AddComponent<Sprite>("TestRing");
    s.MakePixelPerfect();
    s.SetType(SpriteType::Filled);
    s.SetFillAmount(0.75f);
    s.SetDepth(3);
    // With the pivot in the corner, the object's position is the picture's bottom left, so the
    // rect's centre lies half a size away from it.
    s.SetPivot({0, 0});
    s.SetAlpha(0.5f);
    Label& label = Object("TxtScoreNow", &ring, {0, -100}).AddComponent<Label>("[b]12", 40);
    label.SetDepth(4);

    const UiDrawList list = Build();
    ASSERT_EQ(list.quads.size(), 1u);
    const UiQuad& q = list.quads[0];
    EXPECT_EQ(q.sprite, "TestRing");
    // Pixel-perfect 90 × 90, pivot bottom-left at (100 + 2·10, 50 + 2·20), scaled by 2.
    ExpectRect(q.rect, {120 + 90, 90 + 90}, {180, 180});
    // The panel's 100 is added to the sprite's own depth of 3, and below to the label's 4.
    EXPECT_EQ(q.depth, 103);
    EXPECT_EQ(q.fill, UiFill::Radial360);
    EXPECT_FLOAT_EQ(q.fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(q.color.a, 0.5f);
    EXPECT_FALSE(q.clip);

    ASSERT_EQ(list.texts.size(), 1u);
    const UiText& t = list.texts[0];
    EXPECT_EQ(t.text, "[b]12");
    const Vec2 measured = MeasureText("[b]12", 40);
    // The label hangs from the ring's position (120, 90), not from the centre of its picture, so
    // the ring's pivot does not move it. Its offset of -100 doubles to -200 with the panel's
    // scale, and so do its measured size and its font size.
    ExpectRect(t.rect, {120, 90 - 200}, measured * 2.0f);
    EXPECT_FLOAT_EQ(t.fontSize, 80);
    EXPECT_EQ(t.depth, 104);
    EXPECT_FLOAT_EQ(t.color.a, 0.5f);   // the ring's alpha passes down
    EXPECT_TRUE(t.shadow);             // the game's soft shadow by default
    // The shadow fades with its text: its own 0.4 times the inherited 0.5 gives 0.2.
    EXPECT_FLOAT_EQ(t.shadowColor.a, 0.4f * 0.5f);
    EXPECT_EQ(t.shadowOffset, Vec2(0, -6));

    // Inactive objects and empty fills draw nothing; building again gives the same list.
    s.SetFillAmount(-1);
    // A negative amount is clamped to 0, and a filled sprite at 0 is left out of the list
    // altogether.
    EXPECT_FLOAT_EQ(s.fillAmount(), 0);
    label.gameObject().SetActive(false);
    const UiDrawList again = Build();
    EXPECT_TRUE(again.quads.empty());
    EXPECT_TRUE(again.texts.empty());
}

TEST_F(WidgetTest, ItemsInsideAScrollViewAreClippedToItsViewport) {
    GameObject& view = Object("View", nullptr, {0, 100});
    // This sprite also gives the object its size, and so the viewport: 400 × 300 around (0, 100).
    view.AddComponent<Sprite>("TestButton").SetSize({400, 300});
    view.AddComponent<ScrollView>();
    GameObject& content = Object("Content", &view);
    // The cell spans x 250 to 350 while the viewport ends at 200. It still enters the list, marked
    // with the clip rect, rather than being dropped.
    Object("Cell", &content, {300, 0}).AddComponent<Sprite>("TestButton").SetSize({100, 100});
    Object("Name", &content, {300, -80}).AddComponent<Label>("Knife");

    const UiDrawList list = Build();
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_FALSE(list.quads[0].clip);   // the scroll view's own background
    EXPECT_TRUE(list.quads[1].clip);
    ExpectRect(list.quads[1].clipRect, {0, 100}, {400, 300});
    ASSERT_EQ(list.texts.size(), 1u);
    EXPECT_TRUE(list.texts[0].clip);
}

TEST_F(WidgetTest, AnchoredWidgetsKeepTheirDistanceToTheScreenEdges) {
    GameObject& coins = Object("Coins", nullptr, {300, 600});   // 60 from the right, 40 from the top
    Widget& coinsWidget = coins.AddComponent<Widget>();
    coinsWidget.SetSize({80, 40});
    coinsWidget.SetAnchor(AnchorX::Right, AnchorY::Top);
    GameObject& icon = Object("Icon", &coins, {-50, 0});          // follows its parent
    Widget& iconWidget = icon.AddComponent<Widget>();
    iconWidget.SetSize({30, 30});
    // Were this anchor applied on top of the parent's move, the icon would shift twice. At a
    // visible width of 1600 the coins sit at x = 740 and the icon must be at 690, still 50 to
    // their left.
    iconWidget.SetAnchor(AnchorX::Right, AnchorY::None);           // already moved by the parent
    // The centre is 51 from the left edge (-360) and 140 from the bottom edge (-640).
    GameObject& bar = Object("KnifeBar", nullptr, {-309, -500});
    Widget& barWidget = bar.AddComponent<Widget>();
    barWidget.SetSize({40, 200});
    barWidget.SetAnchor(AnchorX::Left, AnchorY::Bottom);
    GameObject& overlay = Object("Overlay", nullptr);
    Widget& overlayWidget = overlay.AddComponent<Widget>();
    overlayWidget.SetSize({720, 1280});
    overlayWidget.SetAnchor(AnchorX::Stretch, AnchorY::Stretch);
    int clicks = 0;
    MakeButton("BtnCoins", &coins, {0, 0}, {80, 40}, 1, &clicks);

    struct Case {
        Vec2 window;
        Vec2 visible;
    };
    // The canvas is fitted by the tighter side and the other side gains room. For 1080 × 2400 the
    // scales are 1.5 and 1.875, so 1.5 is used and 2400 / 1.5 = 1600 units of height are visible.
    const Case cases[] = {
        {{720, 1280}, {720, 1280}},    // the reference aspect
        {{1080, 2400}, {720, 1600}},   // a tall phone shows more canvas above and below
        {{1600, 1280}, {1600, 1280}},  // a wide window shows more at the sides
    };
    for (const Case& c : cases) {
        // The same widgets go through all the windows, so a shift has to be worked out from the
        // placed position and not pile up on the previous one. No frame runs before the rects are
        // read.
        SetWindow(c.window);
        const Vec2 half = c.visible * 0.5f;
        EXPECT_EQ(Canvas::visibleSize(), c.visible);
        ExpectRect(coinsWidget.canvasRect(), {half.x - 60, half.y - 40}, {80, 40});
        ExpectRect(iconWidget.canvasRect(), {half.x - 110, half.y - 40}, {30, 30});
        ExpectRect(barWidget.canvasRect(), {-half.x + 51, -half.y + 140}, {40, 200});
        ExpectRect(overlayWidget.canvasRect(), {0, 0}, c.visible);
        // Pressing goes where the widget is drawn.
        const int before = clicks;
        // The counter runs on through the cases, hence the comparison with its value before the
        // tap.
        Tap({half.x - 60, half.y - 40});
        EXPECT_EQ(clicks, before + 1) << c.window.x << "x" << c.window.y;
    }
}

TEST_F(WidgetTest, LabelsMeasureWrapAndFollowTheirTerm) {
    Label& label = Object("TxtHint", nullptr).AddComponent<Label>("tap to throw the knife", 32);
    EXPECT_EQ(label.size(), MeasureText("tap to throw the knife", 32));

    // One unit of slack lets "tap to throw" fit while the next word does not. The space at the
    // break gives way to the newline.
    label.SetMaxWidth(MeasureText("tap to throw", 32).x + 1);
    EXPECT_EQ(label.printedText(), "tap to throw\nthe knife");
    label.SetBold(true);
    // Searching backwards from position 0 can match at the start alone, so this means "begins with
    // [b]".
    EXPECT_EQ(label.printedText().rfind("[b]", 0), 0u);
    EXPECT_EQ(label.size(), label.printedSize());
    label.SetText("再按一次退出");
    label.SetBold(false);
    // The Chinese text has no spaces, so the line has to break between two characters.
    label.SetMaxWidth(MeasureText("再按一次", 32).x + 1);
    EXPECT_EQ(label.printedText(), "再按一次\n退出");

    std::string language = "en";
    Label::SetTermResolver([&](std::string_view key) {
        // Other keys come back unchanged.
        if (key != "Stage") return std::string(key);
        return std::string(language == "en" ? "Stage" : "关卡");
    });
    Label& stage = Object("TxtStage", nullptr).AddComponent<Label>();
    stage.SetTerm("Stage");
    EXPECT_EQ(stage.text(), "Stage");
    language = "zh";
    // The label keeps its key and asks the resolver again, which now reads the changed language
    // through its reference.
    ui->RelocalizeLabels();
    EXPECT_EQ(stage.text(), "关卡");
    stage.SetText("Stage 2");   // plain text forgets the term
    // Had the label kept its term, this call would put the translated word back.
    ui->RelocalizeLabels();
    EXPECT_EQ(stage.text(), "Stage 2");
    // The resolver refers to the local language string, so it must be gone before the test
    // returns.
    Label::SetTermResolver({});
}

TEST_F(WidgetTest, TextureShowsAPictureAtItsPixelSize) {
    // The id 7 is just carried through to the quad, since nothing is rendered here. A picture is
    // named by its id and leaves the sprite name empty.
    UiTexture& banner = Object("Banner", nullptr, {0, -500}).AddComponent<UiTexture>(7u, Vec2(600, 100));
    banner.MakePixelPerfect();
    const UiDrawList list = Build();
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].texture, 7u);
    EXPECT_TRUE(list.quads[0].sprite.empty());
    ExpectRect(list.quads[0].rect, {0, -500}, {600, 100});
}

TEST_F(WidgetTest, GridPlacesChildrenInCells) {
    GameObject& page = Object("Page", nullptr);
    for (int i = 0; i < 7; ++i) Object("Cell" + std::to_string(i), &page);
    Grid& grid = page.AddComponent<Grid>(Vec2(200, 150), 3);
    grid.Reposition();
    // Rows fill from the left and go downwards. Child 4 is in column 4 % 3 = 1 and row 4 / 3 = 1,
    // which gives (200, -150).
    const Vec2 expected[] = {{0, 0}, {200, 0}, {400, 0}, {0, -150}, {200, -150}, {400, -150}, {0, -300}};
    for (int i = 0; i < 7; ++i) {
        const Vec3 p = page.transform().GetChild(std::size_t(i)).localPosition();
        EXPECT_EQ(Vec2(p.x, p.y), expected[i]) << i;
    }
    // Centred, in columns of two.
    grid.SetPivot({0.5f, 0.5f});
    grid.SetArrangement(Grid::Arrangement::Vertical);
    grid.SetMaxPerLine(2);
    grid.Reposition();
    // Seven children in columns of two make four columns and two rows, 600 × 150 between the outer
    // cell origins. Centring shifts them by (-300, +75), so child 6, in column 3 and row 0, lands
    // at (600 - 300, 75).
    EXPECT_EQ(page.transform().GetChild(0).localPosition(), Vec3(-300, 75, 0));
    EXPECT_EQ(page.transform().GetChild(1).localPosition(), Vec3(-300, -75, 0));
    EXPECT_EQ(page.transform().GetChild(6).localPosition(), Vec3(300, 75, 0));
}

TEST_F(WidgetTest, GuiLabelMapsScreenPixelsOntoTheCanvas) {
    SetWindow({540, 960});   // 0.75 window pixels per canvas pixel
    UiDrawList& immediate = UiDrawList::Immediate();
    // The list is shared, so leftovers would upset both the count and the index 0 used below.
    immediate.Clear();
    EXPECT_EQ(Gui::ScreenSize(), Vec2(540, 960));
    GuiStyle style;
    style.fontSize = 38;
    style.textColor = Color(2.0f, 0, 0.5f / 255.0f, 1);
    // The rect is in window pixels from the top left corner. Divided by 0.75, its width of 540
    // becomes the full 720 canvas units, and its top edge maps to y = 640.
    Gui::Label({0, 0, 540, 38}, "16.7 ms (60 fps)", style);
    ASSERT_EQ(immediate.texts.size(), 1u);
    const UiText& t = immediate.texts[0];
    EXPECT_EQ(t.text, "16.7 ms (60 fps)");
    EXPECT_NEAR(t.fontSize, 38 / 0.75f, 1e-3);
    EXPECT_EQ(t.align, TextAlign::Left);
    EXPECT_NEAR(t.rect.center.x, 0, 1e-3);
    EXPECT_NEAR(t.rect.size.x, 720, 1e-3);
    EXPECT_NEAR(t.rect.center.y + t.rect.size.y * 0.5f, 640, 1e-3);   // hangs from the top edge
    EXPECT_FLOAT_EQ(t.color.r, 1);   // channels above 1 act as 1
    immediate.Clear();
}

}  // namespace
}  // namespace engine::test
