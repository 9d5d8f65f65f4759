// Atlas packing and the standard sprites.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <tuple>

#include "RenderTestSupport.h"
#include "engine/render/RenderSystem.h"   // WritePng
#include "engine/render/SpriteAtlas.h"
#include "engine/render/StandardSprites.h"

namespace {

using namespace engine;

// Packs the standard sprites together with forty odd-sized ones, then checks every pair of the
// sprites it looked up for overlap. Each solid sprite is also sampled at its centre, which catches
// a layout whose table is sound but whose pixels were painted elsewhere.
TEST(SpriteAtlas, PacksWithoutOverlapAndFindsByName) {
    SpriteAtlas atlas;
    RegisterStandardSprites(atlas);
    // Sprites of awkward sizes, each painted one solid colour.
    for (int i = 0; i < 40; ++i) {
        // Widths run from 5 to 94 and heights from 3 to 72, and no two of the forty share either:
        // i = 0 gives 5x3, i = 1 gives 42x56, i = 2 gives 79x39. Rows of mixed heights are what a
        // packer finds hard.
        const int w = 5 + (i * 37) % 90, h = 3 + (i * 53) % 70;
        atlas.Add("solid" + std::to_string(i), w, h, [i](std::uint8_t* px, int pw, int ph) {
            for (int k = 0; k < pw * ph; ++k) {
                // Red carries the sprite's number: i * 5 reaches 195 at i = 39, so it fits a byte
                // and differs for each sprite. The check below can then tell whose pixels it has
                // found from this byte alone.
                px[k * 4] = static_cast<std::uint8_t>(i * 5);
                px[k * 4 + 1] = 7;
                px[k * 4 + 2] = 9;
                px[k * 4 + 3] = 255;
            }
        });
    }
    // Adding only queues sprites. The version moves when Build makes an image, so it is still 0
    // here however many were added.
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
        // ASSERT rather than EXPECT, because the pairwise loop further down dereferences every
        // pointer collected here.
        ASSERT_NE(s, nullptr) << n;
        all.push_back(s);
    }
    for (int i = 0; i < 40; ++i) {
        const AtlasSprite* s = atlas.Find("solid" + std::to_string(i));
        ASSERT_NE(s, nullptr);
        // Painted where the atlas says it is, and its uv rectangle agrees.
        const std::uint8_t* p = &atlas.pixels()[(static_cast<std::size_t>(s->y + s->height / 2) * atlas.width() + s->x + s->width / 2) * 4];
        // The sample is taken half the size in from the sprite's corner, so a 5x3 sprite is read
        // at offset (2, 1). Only red is compared, since the other three channels are the same in
        // all forty.
        EXPECT_EQ(p[0], i * 5);
        // The uvs are the sprite's exact texel edges over the atlas size, with no half-texel
        // inset, which is why the plain quotient must match.
        EXPECT_FLOAT_EQ(s->uvMin.x, float(s->x) / atlas.width());
        EXPECT_FLOAT_EQ(s->uvMax.y, float(s->y + s->height) / atlas.height());
        all.push_back(s);
    }
    for (std::size_t a = 0; a < all.size(); ++a) {
        const AtlasSprite& s = *all[a];
        // Sprites keep at least one texel from each border of the atlas, so sampling just past a
        // sprite's edge still lands inside the image.
        EXPECT_GE(s.x, 1);
        EXPECT_GE(s.y, 1);
        EXPECT_LE(s.x + s.width, atlas.width() - 1);
        EXPECT_LE(s.y + s.height, atlas.height() - 1);
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            const AtlasSprite& t = *all[b];
            // Two sprites are apart when either axis alone leaves two or more texels between them.
            // With s.x = 10 and s.width = 5, a neighbour to the right must start at 17 or later,
            // as 16 would leave a single texel.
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
    // Reads the alpha byte at a position counted from the sprite's own corner. Rows are as long as
    // the whole atlas, not the sprite, and the cast comes before the multiplication so that the
    // index is computed in size_t.
    const auto alpha = [&](const AtlasSprite& s, int x, int y) {
        return atlas.pixels()[(static_cast<std::size_t>(s.y + y) * atlas.width() + s.x + x) * 4 + 3];
    };
    // The middle of the circle must be fully opaque and the corner of its box fully clear.
    // Together they rule out a filled square and an empty sprite, either of which could have a
    // smooth edge.
    EXPECT_EQ(alpha(circle, 64, 64), 255);
    EXPECT_EQ(alpha(circle, 0, 0), 0);
    // Somewhere along the edge there are partly covered pixels.
    int partial = 0;
    // Row 64 is walked from the left edge of the box towards the middle, so it crosses the outline
    // once. A hard-edged circle would show only 0 and 255 there and leave the count at zero.
    for (int x = 0; x < 64; ++x) {
        const int a = alpha(circle, x, 64);
        if (a > 0 && a < 255) ++partial;
    }
    EXPECT_GE(partial, 1);
}

// All four channels, alpha included, get the same value, so a test can compare one byte of a pixel
// and know the icon by it.
std::vector<std::uint8_t> SolidPixels(int w, int h, std::uint8_t value) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4, value);
    return px;
}

TEST(SpriteAtlas, AppendTakesReservedRoomThenGrowsAndChangesOnlyItsRectangle) {
    SpriteAtlas atlas;
    RegisterStandardSprites(atlas);
    // Room has to be asked for before Build, which sets the image's size. Three places are
    // reserved here, and the test later appends forty icons to run past them.
    atlas.Reserve(3, 40, 120);
    atlas.Build();
    // Two counters are kept: version() moves with a change to the contents, imageVersion() when
    // the image itself is replaced. Someone holding the old image can take just the changed
    // rectangles while the second one stands still.
    const std::uint64_t image = atlas.imageVersion(), built = atlas.version();
    const int height = atlas.height();
    // A copy, not a view, since Append paints into the same pixels that atlas.pixels() shows.
    const std::vector<std::uint8_t> before(atlas.pixels().begin(), atlas.pixels().end());
    const auto icon = SolidPixels(40, 120, 200);
    atlas.Append("icon0", 40, 120, icon.data());
    const AtlasSprite* s = atlas.Find("icon0");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(atlas.imageVersion(), image) << "reserved room: the image stays";
    const auto changes = atlas.changesSince(built);
    ASSERT_EQ(changes.size(), 1u);
    // The reported rectangle includes two texels of padding on each side, so it starts at s->x - 2
    // and is 40 + 2 + 2 = 44 wide. A copy of the bare 40 would leave stale texels round the
    // sprite.
    EXPECT_EQ(changes[0].x, s->x - 2);
    EXPECT_EQ(changes[0].width, 44) << "the sprite and its padding";
    // Every pixel outside the change is as it was.
    for (int y = 0; y < atlas.height(); ++y)
        for (int x = 0; x < atlas.width(); ++x) {
            const bool inside = x >= changes[0].x && x < changes[0].x + changes[0].width && y >= changes[0].y &&
                                y < changes[0].y + changes[0].height;
            const std::size_t i = (std::size_t(y) * atlas.width() + x) * 4;
            // The padding must hold 200 too, not zero, so the icon's colour carries on past its
            // edge. The same index serves both images because the reserved room left the size
            // unchanged.
            if (inside) EXPECT_EQ(atlas.pixels()[i], 200) << x << "," << y;
            else if (atlas.pixels()[i] != before[i]) FAIL() << "changed outside the sprite at " << x << "," << y;
        }
    // More than was reserved: the atlas grows, keeps every sprite's pixels, and says so.
    for (int i = 1; i < 40; ++i) atlas.Append("icon" + std::to_string(i), 40, 120, icon.data());
    EXPECT_GT(atlas.height(), height);
    EXPECT_NE(atlas.imageVersion(), image);
    // Looked up afresh after the growth rather than kept from before it, as appending may move the
    // sprite table.
    const AtlasSprite* white = atlas.Find(Sprites::kWhite);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(atlas.pixels()[(std::size_t(white->y) * atlas.width() + white->x) * 4 + 3], 255);
    // Growing leaves the sprite's row and height alone but changes the number they are divided by,
    // so uvs read before the growth no longer point at the sprite.
    EXPECT_FLOAT_EQ(white->uvMax.y, float(white->y + white->height) / atlas.height()) << "uvs follow the new height";
    std::set<std::pair<int, int>> corners;
    // A set of corners refuses a second sprite at the same place, which would show that growing
    // had handed out an occupied spot. It compares corners only, not whole rectangles.
    for (const AtlasSprite& sprite : atlas.sprites()) EXPECT_TRUE(corners.insert({sprite.x, sprite.y}).second) << sprite.name;
}

TEST(SpriteAtlas, LayoutOnlyAtlasPlacesEverySpriteAsAPaintedOneAndHoldsNoPixels) {
    // The same adds, reserve and appends (past the reserved room, so the image grows).
    const auto fill = [](SpriteAtlas& atlas) {
        // Both atlases run through these same steps in the same order, since a sprite's place
        // depends on what was placed before it. Twelve icons against two reserved places make both
        // of them grow.
        RegisterStandardSprites(atlas);
        atlas.Reserve(2, 40, 120);
        atlas.Build();
        const auto icon = SolidPixels(40, 120, 200);
        for (int i = 0; i < 12; ++i)
            atlas.Append("icon" + std::to_string(i), 40, 120, atlas.layoutOnly() ? nullptr : icon.data());
    };
    SpriteAtlas painted, layout;
    // Set while the atlas is still empty. The lambda reads layoutOnly() to decide whether Append
    // gets pixels or null.
    layout.SetLayoutOnly(true);
    fill(painted);
    fill(layout);
    EXPECT_TRUE(layout.pixels().empty());
    EXPECT_EQ(layout.width(), painted.width());
    EXPECT_EQ(layout.height(), painted.height());
    ASSERT_EQ(layout.sprites().size(), painted.sprites().size());
    for (std::size_t i = 0; i < painted.sprites().size(); ++i) {
        // Sprites are compared by index, so the two tables must agree in order as well as in
        // content. Equal uvMax values also show that both divide by the same final size.
        const AtlasSprite &a = painted.sprites()[i], &b = layout.sprites()[i];
        EXPECT_EQ(std::tie(a.name, a.x, a.y, a.width, a.height, a.border), std::tie(b.name, b.x, b.y, b.width, b.height, b.border));
        EXPECT_EQ(a.uvMax, b.uvMax) << a.name;
    }
    // Switching back starts over: an atlas that draws never keeps a layout without pixels.
    layout.SetLayoutOnly(false);
    // Even a standard sprite is gone after the switch, so everything must be registered and built
    // again before the atlas can be used.
    EXPECT_EQ(layout.Find(Sprites::kWhite), nullptr);
}

TEST(SpriteAtlas, PagesHoldWhatIsPaintedAtBuildAndTheRoomIsLeftToTheWholeImage) {
    // No room, a single place, and two larger amounts: the main page starts at row 0 without room,
    // and must start lower down with 120.
    for (const int room : {0, 1, 60, 120}) {
        SpriteAtlas atlas;
        RegisterStandardSprites(atlas);
        atlas.Add("early", 96, 288, [](std::uint8_t* px, int w, int h) { std::fill_n(px, std::size_t(w) * h * 4, 60); });
        if (room) atlas.Reserve(room, 96, 288);
        atlas.Build();
        // Copied before any icon is appended, so the later comparisons are against the pages as
        // Build left them.
        const std::vector<SpriteAtlas::Page> pages = atlas.pages();
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages[0].row0, atlas.mainRow());
        EXPECT_EQ(pages[0].row0 + pages[0].rows, atlas.height());
        EXPECT_EQ(atlas.mainRow() % SpriteAtlas::kMainPageAlign, 0) << room;
        if (pages.size() > 1) {
            // The band round what lies above the main page, aligned, with a margin.
            EXPECT_EQ(pages[1].row0 % SpriteAtlas::kNowPageAlign, 0);
            EXPECT_EQ(pages[1].rows % SpriteAtlas::kNowPageAlign, 0);
            EXPECT_LE(pages[1].row0 + pages[1].rows, atlas.mainRow());
        }
        for (const AtlasSprite& s : atlas.sprites()) {
            ASSERT_GE(s.page, 0) << room << ": " << s.name << " was painted at Build";
            // A sprite's page is an index into this list, and a negative one means that no page
            // holds it. After Build alone none may be negative, as every sprite so far was
            // painted.
            const SpriteAtlas::Page& page = pages[std::size_t(s.page)];
            EXPECT_GE(s.y - SpriteAtlas::kPad, page.row0);
            EXPECT_LE(s.y + s.height + SpriteAtlas::kPad, page.row0 + page.rows);
            // The margin is asked for only when the band starts below row 0. At the very top of
            // the image there are no rows above to make it from.
            if (s.page == 1 && page.row0 > 0) {
                EXPECT_GE(s.y - SpriteAtlas::kPad - page.row0, SpriteAtlas::kNowPageAlign);
            }
            // The same texel rows, counted from the page's top.
            EXPECT_FLOAT_EQ(s.pageUvMin.y * float(page.rows), float(s.y - page.row0)) << s.name;
            EXPECT_FLOAT_EQ(s.pageUvMax.y * float(page.rows), float(s.y + s.height - page.row0)) << s.name;
        }
        int roomEnd = 0, outside = 0;
        for (int i = 0; i < room; ++i) {
            const std::string name = "icon" + std::to_string(i);
            atlas.Append(name, 96, 288, SolidPixels(96, 288, 7).data());
            const AtlasSprite* icon = atlas.Find(name);
            // An icon belongs to page 0 once its padding too starts at or below the main row. One
            // that starts higher is not checked here, but counted below if it has no page.
            if (icon->y - SpriteAtlas::kPad >= atlas.mainRow()) {
                EXPECT_EQ(icon->page, 0) << name;
            }
            outside += icon->page < 0;
            roomEnd = std::max(roomEnd, icon->y + icon->height + SpriteAtlas::kPad);
        }
        const int align = SpriteAtlas::kMainPageAlign;
        // Integer division rounds the end of the room down to the alignment: an end at 1000 with
        // an alignment of 64 would give 960. Without room the main page must start at row 0.
        EXPECT_LE(atlas.mainRow(), room ? roomEnd / align * align : 0) << room << ": no lower than the alignment lets it";
        if (room == 120) {
            EXPECT_GT(atlas.mainRow(), 0);
            EXPECT_EQ(pages.size(), 2u) << "the early icon lies above the main page";
            EXPECT_GT(outside, 60) << "most of the room is on no page";
        }
        SpriteAtlas loaded;
        ASSERT_TRUE(loaded.Load(atlas.Save()));
        EXPECT_EQ(loaded.mainRow(), atlas.mainRow()) << room << ": saved with the atlas";
        ASSERT_EQ(loaded.pages().size(), pages.size());
        EXPECT_EQ(loaded.Find("early")->page, atlas.Find("early")->page);
    }
}

TEST(SpriteAtlas, AnImageInAFileTakesTheRoomsRowsPastItsMemory) {
    // The same atlas built in the heap and in a file whose memory (`memory`) and contents
    // (`file`, what `write` puts there) are kept apart, so that each shows what went where.
    const auto fill = [](SpriteAtlas& atlas) {
        RegisterStandardSprites(atlas);
        atlas.Add("early", 96, 288, [](std::uint8_t* px, int w, int h) { std::fill_n(px, std::size_t(w) * h * 4, 60); });
        atlas.Reserve(119, 96, 288);
    };
    SpriteAtlas heap;
    fill(heap);
    heap.Build();
    auto memory = std::make_shared<std::vector<std::uint8_t>>();
    std::vector<std::uint8_t> file;
    std::vector<std::pair<std::size_t, std::size_t>> dropped;
    int writes = 0;
    SpriteAtlas inFile;
    fill(inFile);
    inFile.Build([&](std::size_t bytes) {
        memory->assign(bytes, 0);
        file.assign(bytes, 0);
        // The owner pointer keeps the memory alive for as long as the atlas draws from it. The
        // writer fills only `file` and never `memory`, which is what lets the checks below tell
        // the two routes apart.
        return SpriteAtlas::ImageFile{memory, *memory,
                                      [&](std::size_t at, const std::uint8_t* data, std::size_t size) {
                                          std::copy_n(data, size, file.begin() + std::ptrdiff_t(at));
                                          ++writes;
                                          return true;
                                      },
                                      [&](std::size_t at, std::size_t size) { dropped.emplace_back(at, size); }};
    });
    ASSERT_EQ(inFile.mainRow(), heap.mainRow());
    ASSERT_GT(inFile.mainRow(), 0);
    for (int i = 0; i < 119; ++i) {
        // Values run from 1 to 119, so none equals the zeros that both buffers start with, and an
        // icon written to another's place would show.
        const auto icon = SolidPixels(96, 288, std::uint8_t(i + 1));
        heap.Append("icon" + std::to_string(i), 96, 288, icon.data());
        const int before = writes;
        inFile.Append("icon" + std::to_string(i), 96, 288, icon.data());
        // Syncing after each fourth icon lets a full shelf gather first. As 119 is not a multiple
        // of four, the last three icons are still pending when the loop ends, hence the SyncFile
        // after it.
        if (i % 4 < 3) continue;
        inFile.SyncFile();
        // Four icons side by side on a shelf above the main page: a write a row for them all.
        if (i == 3) {
            // `before` was taken after three of the four appends, yet the count covers each padded
            // row once. Those appends had written nothing by then, and the sync joined all four
            // icons into one write per row.
            EXPECT_EQ(writes - before, 288 + 2 * SpriteAtlas::kPad);
        }
    }
    inFile.SyncFile();
    EXPECT_EQ(inFile.pixels().data(), memory->data()) << "drawn from the file's memory";
    // The byte offset of the main page's first row. Rows before it must be found in the file and
    // rows from it on in the memory, with the heap atlas as the reference for both.
    const std::size_t split = std::size_t(heap.mainRow()) * heap.width() * 4;
    const std::span<const std::uint8_t> want = heap.pixels();
    EXPECT_TRUE(std::equal(want.begin() + std::ptrdiff_t(split), want.end(), memory->begin() + std::ptrdiff_t(split)))
        << "the main page's rows through its memory";
    EXPECT_TRUE(std::all_of(memory->begin(), memory->begin() + std::ptrdiff_t(split), [](std::uint8_t b) { return b == 0; }))
        << "the rows above it never through its memory";
    EXPECT_TRUE(std::equal(want.begin(), want.begin() + std::ptrdiff_t(split), file.begin()))
        << "but written to the file";
    // Sealed, it stays where it is: its save is the table alone, and rows can be let go.
    inFile.Seal();
    const auto pieces = inFile.SavePieces();
    EXPECT_EQ(*pieces[0], heap.SaveTable());
    // The image already lies in its file, so the second piece is null and whoever saves has only
    // the table to write.
    EXPECT_EQ(pieces[1], nullptr);
    inFile.ReleaseRows(0, inFile.mainRow());
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], (std::pair<std::size_t, std::size_t>{0, split}));
    inFile.ReleasePixels();
    // Only the test's own pointer is left, so neither the atlas nor the pieces still held here
    // keep the memory alive.
    EXPECT_EQ(memory.use_count(), 1) << "released";
}

TEST(SpriteAtlas, ReadableVersionLagsOnlyWhileRowsAboveTheMainPageAreUnwritten) {
    // The file's writes wait for `open`, so that the test sees them under way.
    std::atomic<bool> open{false};
    auto memory = std::make_shared<std::vector<std::uint8_t>>();
    SpriteAtlas atlas;
    RegisterStandardSprites(atlas);
    atlas.Reserve(40, 96, 288);
    atlas.Build([&](std::size_t bytes) {
        memory->assign(bytes, 0);
        return SpriteAtlas::ImageFile{memory, *memory,
                                      [&](std::size_t, const std::uint8_t*, std::size_t) {
                                          while (!open.load()) std::this_thread::yield();
                                          return true;
                                      },
                                      {}};
    });
    ASSERT_GT(atlas.mainRow(), 0);
    EXPECT_EQ(atlas.ReadableVersion(), atlas.version()) << "nothing to write";
    const auto icon = SolidPixels(96, 288, 7);
    const std::uint64_t before = atlas.version();
    atlas.Append("a", 96, 288, icon.data());
    EXPECT_EQ(atlas.ReadableVersion(), before) << "waiting for FlushFile";
    // Starts the write and returns without waiting for it. If it waited, the test would hang here,
    // as `open` is set only further down.
    atlas.FlushFile();
    atlas.Append("b", 96, 288, icon.data());
    EXPECT_EQ(atlas.ReadableVersion(), before) << "the first write is under way, the second not begun";
    open.store(true);
    // Has to come after `open` is set, or it would wait for ever. It also covers "b", which was
    // appended after the flush and never flushed by itself.
    atlas.SyncFile();
    EXPECT_EQ(atlas.ReadableVersion(), atlas.version());

    SpriteAtlas heap;
    RegisterStandardSprites(heap);
    heap.Reserve(40, 96, 288);
    heap.Build();
    heap.Append("a", 96, 288, icon.data());
    EXPECT_EQ(heap.ReadableVersion(), heap.version()) << "an image in the heap has nothing to wait for";
}

TEST(SpriteAtlas, SavedAtlasLoadsBackAndDamagedBytesAreRefused) {
    SpriteAtlas atlas;
    RegisterStandardSprites(atlas);
    atlas.Build();
    const auto icon = SolidPixels(16, 48, 90);
    atlas.Append("late", 16, 48, icon.data());
    const std::vector<std::uint8_t> saved = atlas.Save();

    SpriteAtlas loaded;
    RegisterStandardSprites(loaded);   // added but not built: Load replaces it all
    EXPECT_EQ(loaded.PendingLayoutHash(), [] {
        SpriteAtlas other;
        RegisterStandardSprites(other);
        return other.PendingLayoutHash();
    }()) << "the same sprites, the same layout key";
    const auto image = [](const SpriteAtlas& a) { return std::vector<std::uint8_t>(a.pixels().begin(), a.pixels().end()); };
    // Load is given a copy, because `saved` is compared and loaded again several times below.
    ASSERT_TRUE(loaded.Load(std::vector<std::uint8_t>(saved)));
    EXPECT_EQ(image(loaded), image(atlas));
    ASSERT_EQ(loaded.sprites().size(), atlas.sprites().size());
    const AtlasSprite* late = loaded.Find("late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->width, 16);
    EXPECT_EQ(late->uvMin, atlas.Find("late")->uvMin);
    loaded.Append("later", 16, 48, icon.data());   // and it keeps growing from there
    EXPECT_NE(loaded.Find("later"), nullptr);

    // A sealed atlas saves later, on another thread, the same bytes, even once the renderer
    // has released its pixels; a Load afterwards makes it changeable again.
    atlas.Seal();
    // The saved bytes are the table followed by the raw image, so the image can be compared with
    // the tail of the save, counted back from its end.
    EXPECT_EQ(image(atlas), std::vector<std::uint8_t>(saved.end() - std::ptrdiff_t(atlas.pixels().size()), saved.end()));
    // Taken before the pixels are released: the pieces hold what they need themselves, so the
    // thread can join them without touching the atlas.
    const auto pieces = atlas.SavePieces();
    atlas.ReleasePixels();
    EXPECT_TRUE(atlas.pixels().empty());
    std::vector<std::uint8_t> madeLater;
    std::thread([&] {
        for (const auto& piece : pieces) madeLater.insert(madeLater.end(), piece->begin(), piece->end());
    }).join();
    EXPECT_EQ(madeLater, saved);
    ASSERT_TRUE(atlas.Load(std::vector<std::uint8_t>(saved)));
    EXPECT_FALSE(atlas.sealed());
    atlas.Append("after", 16, 48, icon.data());
    EXPECT_NE(atlas.Find("after"), nullptr);

    // Loaded in place (bytes it does not own, kept alive by their owner): sealed at once, the
    // same sprites and image, and nothing left of the bytes once released.
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(saved);
    SpriteAtlas inPlace;
    ASSERT_TRUE(inPlace.LoadSealed(shared, *shared));
    EXPECT_TRUE(inPlace.sealed());
    // The pixels must lie inside the shared bytes, at their tail. Equal contents alone would not
    // show that nothing was copied.
    EXPECT_EQ(inPlace.pixels().data(), shared->data() + (shared->size() - inPlace.pixels().size())) << "no copy";
    EXPECT_EQ(inPlace.Find("late")->uvMin, atlas.Find("late")->uvMin);
    EXPECT_EQ(std::vector<std::uint8_t>(saved.end() - std::ptrdiff_t(inPlace.pixels().size()), saved.end()), image(inPlace));
    std::vector<std::uint8_t> savedInPlace;
    for (const auto& piece : inPlace.SavePieces()) savedInPlace.insert(savedInPlace.end(), piece->begin(), piece->end());
    EXPECT_EQ(savedInPlace, saved);
    inPlace.ReleasePixels();
    EXPECT_EQ(shared.use_count(), 1) << "released";

    struct Case { const char* what; std::vector<std::uint8_t> bytes; };
    std::vector<Case> cases = {{"empty", {}}, {"cut short", {saved.begin(), saved.end() - 1}}};
    cases.push_back({"one byte more", saved});
    cases.back().bytes.push_back(0);
    cases.push_back({"no width", saved});
    std::fill(cases.back().bytes.begin(), cases.back().bytes.begin() + 4, 0);
    cases.push_back({"a huge sprite count", saved});
    // Byte 11 is the top byte of a four-byte little-endian count, so it becomes at least
    // 0x7f000000, over two billion. It has to be refused before anything is sized by it. Byte 15
    // does the same to the first name's length.
    cases.back().bytes[11] = 0x7f;
    cases.push_back({"a name longer than the bytes", saved});
    cases.back().bytes[15] = 0x7f;
    for (const Case& c : cases) {
        SpriteAtlas target;
        // A built atlas without sprites is 64 wide and has a version of its own, so a refused load
        // that had already changed something would show in either.
        target.Build();
        const std::uint64_t version = target.version();
        EXPECT_FALSE(target.Load(std::vector<std::uint8_t>(c.bytes))) << c.what;
        EXPECT_FALSE(target.LoadSealed(std::make_shared<int>(0), c.bytes)) << c.what;
        EXPECT_EQ(target.version(), version) << c.what;
        EXPECT_EQ(target.width(), 64) << c.what << ": nothing changed";
        EXPECT_FALSE(target.sealed()) << c.what;
    }
}

}  // namespace
