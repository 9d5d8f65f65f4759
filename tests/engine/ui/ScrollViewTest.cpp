// Scroll views with page centring, driven through the pointer like the shop's five pages.
#include <cmath>

#include "engine/ui/CenterOnChild.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "UiTestScene.h"

namespace engine::test {
namespace {

constexpr float kPage = 720;
constexpr int kPages = 5;

class ScrollViewTest : public UiTestScene {
protected:
    ScrollViewTest() {
        view = &Object("View", nullptr);
        view->AddComponent<Widget>().SetSize({720, 600});
        view->AddComponent<UiCollider>();   // drags between the cells
        scroll = &view->AddComponent<ScrollView>(ScrollView::Movement::Horizontal);
        pages = &Object("Pages", view);
        for (int i = 0; i < kPages; ++i) {
            GameObject& page = Object("Page" + std::to_string(i), pages, {kPage * float(i), 0});
            page.AddComponent<Widget>().SetSize({720, 600});
            Button& cell = MakeButton("Cell" + std::to_string(i), &page, {0, 0}, {200, 200}, 5, &cellClicks);
            cell.gameObject().AddComponent<DragScrollView>(scroll);
        }
        center = &pages->AddComponent<CenterOnChild>();
        center->onCenter.push_back([this](GameObject& page) { reported.push_back(page.name()); });
        center->onFinished.push_back([this] { ++finished; });
        scroll->onDragStarted.push_back([this] { ++dragStarts; });
        scroll->onDragFinished.push_back([this] { ++dragEnds; });
        Frames(30);
        Reset();
    }

    void Reset() {
        scroll->StopMotion();
        pages->transform().SetLocalPosition({0, 0, 0});
        reported.clear();
        finished = dragStarts = dragEnds = cellClicks = 0;
    }

    float ContentX() const { return pages->transform().localPosition().x; }

    GameObject* view = nullptr;
    GameObject* pages = nullptr;
    ScrollView* scroll = nullptr;
    CenterOnChild* center = nullptr;
    std::vector<std::string> reported;
    int finished = 0, dragStarts = 0, dragEnds = 0, cellClicks = 0;
};

TEST_F(ScrollViewTest, ReleaseCentresTheNearestPageCountingMomentum) {
    struct Case {
        const char* what;
        float dx;
        int steps;   // frames the drag takes: few frames make a flick
        int page;
    };
    const Case cases[] = {
        {"small slow drag stays", -100, 10, 0},
        {"flick of the same size moves on", -200, 2, 1},
        {"slow drag of the same size stays", -200, 20, 0},
        {"large slow drag", -500, 25, 1},
        {"two pages", -1500, 60, 2},
        {"pulled past the first page", 300, 20, 0},
        {"pulled past the last page", -3500, 60, 4},
    };
    for (const Case& c : cases) {
        Reset();
        Drag({0, 0}, {c.dx, 0}, c.steps);   // starts on the first page's cell
        EXPECT_EQ(dragStarts, 1) << c.what;
        EXPECT_EQ(dragEnds, 1) << c.what;
        ASSERT_EQ(reported.size(), 1u) << c.what;
        EXPECT_EQ(reported[0], "Page" + std::to_string(c.page)) << c.what;
        EXPECT_EQ(center->centeredObject()->name(), reported[0]) << c.what;
        EXPECT_EQ(finished, 0) << c.what;   // the spring has just begun
        Frames(120);
        EXPECT_NEAR(ContentX(), -kPage * float(c.page), 0.01f) << c.what;
        EXPECT_EQ(finished, 1) << c.what;
        EXPECT_EQ(cellClicks, 0) << c.what;   // a drag on a cell never clicks it
        EXPECT_FALSE(scroll->isMoving()) << c.what;
    }
    // A tap on a cell still clicks it, and does not move the pages.
    Reset();
    Tap({0, 0});
    EXPECT_EQ(cellClicks, 1);
    EXPECT_EQ(dragStarts, 0);
    EXPECT_FLOAT_EQ(ContentX(), 0);
}

TEST_F(ScrollViewTest, NextPageThresholdLeavesTheStartingPage) {
    center->SetNextPageThreshold(120);
    Drag({0, 0}, {-150, 0}, 30);   // slow: the nearest page is still the first
    EXPECT_EQ(reported, std::vector<std::string>{"Page1"});
    Reset();
    Drag({0, 0}, {-80, 0}, 20);
    EXPECT_EQ(reported, std::vector<std::string>{"Page0"});
}

// The shop turns centring off when a drag starts and back on a moment after it ends.
TEST_F(ScrollViewTest, WithoutCentringItDriftsAndSpringsBackIntoBounds) {
    center->SetEnabled(false);
    Drag({0, 250}, {300, 250}, 20);   // pulled past the first page, between the cells
    EXPECT_LT(ContentX(), 300);        // pulling past the edge meets resistance
    EXPECT_GT(ContentX(), 0);
    Frames(120);
    EXPECT_NEAR(ContentX(), 0, 0.01f);
    EXPECT_TRUE(reported.empty());

    Drag({0, 250}, {-400, 250}, 20);
    const float released = ContentX();
    Frames(120);
    EXPECT_LT(ContentX(), released);   // momentum carried it further
    EXPECT_GT(ContentX(), -kPage);     // and left it between the pages
    EXPECT_FALSE(scroll->isMoving());
    EXPECT_TRUE(reported.empty());

    center->SetEnabled(true);
    EXPECT_EQ(reported, std::vector<std::string>{"Page1"});
    EXPECT_EQ(center->centeredObject(), &pages->transform().GetChild(1).gameObject());
    Frames(120);
    EXPECT_NEAR(ContentX(), -kPage, 0.01f);
    EXPECT_EQ(finished, 1);
}

TEST_F(ScrollViewTest, CenterOnByCodeAndAPressThatInterruptsIt) {
    center->CenterOn(pages->transform().GetChild(3));
    EXPECT_EQ(reported, std::vector<std::string>{"Page3"});
    Frames(120);
    EXPECT_NEAR(ContentX(), -3 * kPage, 0.01f);
    EXPECT_EQ(finished, 1);

    // A press stops the spring; the release settles on whichever page is nearest then.
    center->CenterOn(pages->transform().GetChild(0));
    Frames(4);
    Tap({0, 250});
    Frames(120);
    const float x = ContentX();
    EXPECT_NEAR(std::remainder(x, kPage), 0, 0.01f);
    EXPECT_EQ(center->centeredObject()->name(), "Page" + std::to_string(int(std::lround(-x / kPage))));
}

TEST_F(ScrollViewTest, VerticalMovementIgnoresSidewaysDrags) {
    scroll->SetMovement(ScrollView::Movement::Vertical);
    center->SetEnabled(false);
    Drag({0, 250}, {-300, 250}, 20);
    Frames(60);
    EXPECT_FLOAT_EQ(ContentX(), 0);
    EXPECT_FLOAT_EQ(pages->transform().localPosition().y, 0);
}

}  // namespace
}  // namespace engine::test
