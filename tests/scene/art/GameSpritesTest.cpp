// The game's own sprites beside the standard ones.
#include <gtest/gtest.h>

#include "engine/render/SpriteAtlas.h"
#include "engine/render/StandardSprites.h"
#include "scene/art/GameSprites.h"

namespace {

using namespace engine;
using namespace scene::art;

// Both sets are registered before Build and looked up in the same atlas afterwards, which shows
// that neither displaces the other.
TEST(GameSprites, SitBesideTheStandardOnesAtTheirSizes) {
    SpriteAtlas atlas;
    RegisterStandardSprites(atlas);
    RegisterGameSprites(atlas);
    atlas.Build();
    struct Case { const char* name; int width, height; };
    const Case cases[] = {{GameSprites::kCoin, 64, 64}, {GameSprites::kVipBadge, 96, 48},
                          {GameSprites::kKnifeIcon, 24, 80}, {GameSprites::kKnifeIconOutline, 24, 80}};
    for (const Case& c : cases) {
        const AtlasSprite* s = atlas.Find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->width, c.width) << c.name;
        EXPECT_EQ(s->height, c.height) << c.name;
    }
    EXPECT_NE(atlas.Find(Sprites::kPanel), nullptr);
    // The coin carries its own gold.
    const AtlasSprite& coin = *atlas.Find(GameSprites::kCoin);
    // Four bytes per pixel, addressed by row and then column: 9 rows into the coin's cell, at the
    // middle of its 64 columns. In an atlas 256 wide with the coin at 0,0 that is (9 * 256 + 32) *
    // 4 = byte 9344.
    const std::uint8_t* p = &atlas.pixels()[(static_cast<std::size_t>(coin.y + 9) * atlas.width() + coin.x + 32) * 4];
    EXPECT_GT(p[0], 200);
    EXPECT_GT(p[1], 150);
    EXPECT_LT(p[2], 120);
}

}  // namespace
