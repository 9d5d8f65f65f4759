// Text measurement without a window: the layout labels are sized with.
#include <gtest/gtest.h>

#include "engine/render/TextMetrics.h"

namespace {

using namespace engine;

TEST(TextMetrics, MeasuresLatinChineseBoldAndLines) {
    EXPECT_EQ(MeasureText("", 32), Vec2(0, 0));
    const Vec2 ab = MeasureText("Hello", 32);
    EXPECT_GT(ab.x, 32 * 1.5f);
    EXPECT_LT(ab.x, 32 * 4.0f);
    EXPECT_NEAR(ab.y, LineHeight(32), 1e-3);
    EXPECT_GT(LineHeight(32), 32 * 0.9f);
    // Bold is wider; the tags themselves take no room.
    const Vec2 bold = MeasureText("Hello", 32, true);
    EXPECT_GT(bold.x, ab.x);
    EXPECT_FLOAT_EQ(MeasureText("[b]Hello[/b]", 32).x, bold.x);
    EXPECT_GT(MeasureText("[b]He[/b]llo", 32).x, ab.x);
    EXPECT_LT(MeasureText("[b]He[/b]llo", 32).x, bold.x);
    // Lines: the widest decides the width, each adds a line height.
    const Vec2 two = MeasureText("Hello\nHi", 32);
    EXPECT_FLOAT_EQ(two.x, ab.x);
    EXPECT_NEAR(two.y, 2 * LineHeight(32), 1e-3);
    // Size scales the measure.
    EXPECT_NEAR(MeasureText("Hello", 64).x, 2 * ab.x, ab.x * 0.08f);
    // Chinese comes from the fallback font: square glyphs about one em wide each.
    const Vec2 zh = MeasureText("再按一次退出", 32);
    EXPECT_NEAR(zh.x, 6 * 32, 6 * 32 * 0.15f);
    EXPECT_GT(MeasureText("广告暂未准备好", 32).x, zh.x);
    // Broken UTF-8 still measures (a replacement per bad byte) instead of failing.
    EXPECT_GT(MeasureText("ok\xff\xfe", 32).x, MeasureText("ok", 32).x);
    EXPECT_EQ(StripTextTags("[b]3[/b] knives"), "3 knives");
}

}  // namespace
