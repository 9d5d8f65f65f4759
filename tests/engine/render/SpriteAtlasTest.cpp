// Atlas packing and the standard sprites.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/RenderSystem.h"   // WritePng
#include "engine/render/SpriteAtlas.h"
#include "engine/render/StandardSprites.h"

namespace {

using namespace engine;

TEST(SpriteAtlas, PacksWithoutOverlapAndFindsByName) {
    SpriteAtlas atlas;
    RegisterStandardSprites(atlas);
    // Sprites of awkward sizes, each painted one solid colour.
    for (int i = 0; i < 40; ++i) {
        const int w = 5 + (i * 37) % 90, h = 3 + (i * 53) % 70;
        atlas.Add("solid" + std::to_string(i), w, h, [i](std::uint8_t* px, int pw, int ph) {
            for (int k = 0; k < pw * ph; ++k) {
                px[k * 4] = static_cast<std::uint8_t>(i * 5);
                px[k * 4 + 1] = 7;
                px[k * 4 + 2] = 9;
                px[k * 4 + 3] = 255;
            }
        });
    }
    EXPECT_EQ(atlas.version(), 0u);
    atlas.Build();
    EXPECT_EQ(atlas.version(), 1u);
    ASSERT_GT(atlas.width(), 0);
    std::vector<const AtlasSprite*> all;
    const char* names[] = {Sprites::kWhite, Sprites::kCircle, Sprites::kButtonRound, Sprites::kPill, Sprites::kPanel,
                           Sprites::kPanelOutline, Sprites::kDot, Sprites::kDotOutline, Sprites::kToggleOn,
                           Sprites::kToggleOff, Sprites::kRing, Sprites::kRingTrack, Sprites::kIconPlay,
                           Sprites::kIconHome, Sprites::kIconReplay, Sprites::kIconShop, Sprites::kIconSettings,
                           Sprites::kIconGift, Sprites::kIconVideo, Sprites::kIconStar, Sprites::kIconSound,
                           Sprites::kIconMusic, Sprites::kIconVibrate, Sprites::kIconClose, Sprites::kIconBack,
                           Sprites::kIconLock, Sprites::kIconSlash};
    for (const char* n : names) {
        const AtlasSprite* s = atlas.Find(n);
        ASSERT_NE(s, nullptr) << n;
        all.push_back(s);
    }
    for (int i = 0; i < 40; ++i) {
        const AtlasSprite* s = atlas.Find("solid" + std::to_string(i));
        ASSERT_NE(s, nullptr);
        // Painted where the atlas says it is, and its uv rectangle agrees.
        const std::uint8_t* p = &atlas.pixels()[(static_cast<std::size_t>(s->y + s->height / 2) * atlas.width() + s->x + s->width / 2) * 4];
        EXPECT_EQ(p[0], i * 5);
        EXPECT_FLOAT_EQ(s->uvMin.x, float(s->x) / atlas.width());
        EXPECT_FLOAT_EQ(s->uvMax.y, float(s->y + s->height) / atlas.height());
        all.push_back(s);
    }
    for (std::size_t a = 0; a < all.size(); ++a) {
        const AtlasSprite& s = *all[a];
        EXPECT_GE(s.x, 1);
        EXPECT_GE(s.y, 1);
        EXPECT_LE(s.x + s.width, atlas.width() - 1);
        EXPECT_LE(s.y + s.height, atlas.height() - 1);
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            const AtlasSprite& t = *all[b];
            const bool apart = s.x + s.width + 2 <= t.x || t.x + t.width + 2 <= s.x || s.y + s.height + 2 <= t.y ||
                               t.y + t.height + 2 <= s.y;
            EXPECT_TRUE(apart) << s.name << " overlaps " << t.name;
        }
    }
    EXPECT_EQ(atlas.Find("no such sprite"), nullptr);
    EXPECT_EQ(atlas.Find(Sprites::kPanel)->border, 40);
}

TEST(SpriteAtlas, StandardSpritesAreAntiAliasedShapes) {
    SpriteAtlas atlas;
    RegisterStandardSprites(atlas);
    atlas.Build();
    // For people to look at: the whole atlas.
    EXPECT_TRUE(WritePng(rendertest::OutputPath("atlas.png"), atlas.width(), atlas.height(), atlas.pixels().data()));
    const AtlasSprite& circle = *atlas.Find(Sprites::kCircle);
    const auto alpha = [&](const AtlasSprite& s, int x, int y) {
        return atlas.pixels()[(static_cast<std::size_t>(s.y + y) * atlas.width() + s.x + x) * 4 + 3];
    };
    EXPECT_EQ(alpha(circle, 64, 64), 255);
    EXPECT_EQ(alpha(circle, 0, 0), 0);
    // Somewhere along the edge there are partly covered pixels.
    int partial = 0;
    for (int x = 0; x < 64; ++x) {
        const int a = alpha(circle, x, 64);
        if (a > 0 && a < 255) ++partial;
    }
    EXPECT_GE(partial, 1);
}

}  // namespace
