/*
 * Checks the knives' catalogue, outlines, icons and models against the shipped art data and the
 * weapon shop table. The shipped data is loaded once and shared by the tests, which build their
 * own KnifeArt from it where they need one. Designs pass through KnifeShape for the outline check,
 * through a pixel buffer or an atlas for the icons, and through a scene for the models. The last
 * test works the other way round, breaking one member of the catalogue text at a time and looking
 * for its name in the error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/storage/Json.h"
#include "scene/art/ArtFixture.h"
#include "engine/render/MeshBuilder.h"
#include "scene/art/KnifeArt.h"
#include "scene/art/KnifeShape.h"

namespace scene::art {
namespace {

using testing::ArtFile;
using testing::AssetsDir;

// The art file supplies the catalogue and the settings; the shop table supplies the names and the
// VIP numbers. Keeping them apart lets the tests compare one source with the other.
struct Shipped {
    KnifeCatalog catalog;
    KnifeArtSettings settings;
    std::vector<KnifeIconName> table;   ///< the weapon shop table's knives and sprite names
    std::set<int> vip;
};

// Loaded on the first call and kept for the rest of the process. If a file fails to load, its part
// stays at its defaults and the failure is recorded in whichever test called first.
const Shipped& LoadShipped() {
    static const Shipped shipped = [] {
        Shipped s;
        auto c = KnifeCatalog::Load(ArtFile("knives.json"));
        EXPECT_TRUE(c.ok()) << c.error();
        if (c.ok()) s.catalog = *c;
        auto st = KnifeArtSettings::Load(ArtFile("knives.json"));
        EXPECT_TRUE(st.ok()) << st.error();
        if (st.ok()) s.settings = *st;
        auto table = engine::JsonValue::Parse(testing::ReadText(AssetsDir() / "data" / "WeaponShop.json"));
        EXPECT_TRUE(table.ok()) << table.error();
        // The ok() test is part of the loop condition because a table that failed to parse must
        // not be dereferenced.
        for (std::size_t i = 0; table.ok() && i < table->size(); ++i) {
            const auto row = (*table)[i];
            s.table.push_back({row["ID"].AsInt(), row["NameSprite"].AsString()});
            // The type is tested first, so a row whose Vip member isn't a number counts as an
            // ordinary knife.
            if (row["Vip"].IsNumber() && row["Vip"].AsDouble() == 1) s.vip.insert(row["ID"].AsInt());
        }
        return s;
    }();
    return shipped;
}

struct Icon {
    std::vector<std::uint8_t> px;
    double coverage = 0;   ///< share of pixels with alpha > 0.5
    double luma = 0;       ///< mean brightness of covered pixels
};

// Paints one icon into a buffer of its own and measures it, so that tests can judge coverage and
// brightness without an atlas.
Icon Paint(KnifeArt& art, int id, bool locked) {
    const int w = art.settings().iconWidth, h = art.settings().iconHeight;
    Icon icon;
    // Starting fully transparent means that pixels the painter leaves alone don't count as
    // covered.
    icon.px.assign(std::size_t(w) * h * 4, 0);
    art.PaintIcon(id, locked, icon.px.data(), w, h);
    double covered = 0, luma = 0;
    for (std::size_t i = 0; i < icon.px.size(); i += 4)
        if (icon.px[i + 3] > 127) {
            ++covered;
            // The weights add up to 1, which keeps the result on the 0 to 255 scale: a grey pixel
            // of 100 gives 29.9 + 58.7 + 11.4 = 100.
            luma += 0.299 * icon.px[i] + 0.587 * icon.px[i + 1] + 0.114 * icon.px[i + 2];
        }
    icon.coverage = covered / (double(w) * h);
    // An icon with nothing covered gets brightness 0 rather than a division by zero.
    icon.luma = covered > 0 ? luma / covered : 0;
    return icon;
}

TEST(KnifeArt, EveryShopKnifeHasItsOwnDesignAndTheVipSetMatchesTheTable) {
    const Shipped& s = LoadShipped();
    ASSERT_EQ(s.table.size(), 60u);
    EXPECT_TRUE(s.catalog.Has(0)) << "the default knife";
    for (const KnifeIconName& k : s.table) {
        EXPECT_TRUE(s.catalog.Has(k.id)) << "knife " << k.id;
        // An equality rather than a one-way check: a VIP design missing from the table fails just
        // like a VIP row without a VIP design.
        EXPECT_EQ(s.catalog.Design(k.id).vip.enabled, s.vip.count(k.id) == 1) << "knife " << k.id;
    }
    EXPECT_EQ(s.catalog.Design(12345).id, 0) << "an unknown weapon number falls back to the default knife";
}

/// Area covered by a triangulation of `poly`.
float CoveredArea(const std::vector<engine::Vec2>& poly, const std::vector<std::uint32_t>& tris) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const engine::Vec2 p = poly[tris[i]], q = poly[tris[i + 1]], r = poly[tris[i + 2]];
        // The absolute value makes overlapping or flipped triangles add to the sum instead of
        // cancelling out, so a faulty triangulation differs from the outline's own area. A unit
        // square cut along its diagonal gives 0.5 + 0.5 = 1.
        a += std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5f;
    }
    return a;
}

TEST(KnifeArt, EveryPartOfEveryDesignIsASimpleOutlineThatTriangulatesWhole) {
    // An outline that folds back on itself triangulates into overlapping or missing triangles,
    // which shows as shards on the model.
    const Shipped& s = LoadShipped();
    for (const auto& [id, design] : s.catalog.designs()) {
        const KnifeShape shape(design, s.catalog.Material(design));
        std::vector<const KnifePart*> parts = {&shape.blade(), &shape.handle(), &shape.pommel()};
        for (const KnifePart& g : shape.guard()) parts.push_back(&g);
        for (const KnifePart* part : parts) {
            // An empty outline has nothing to triangulate, and size() - 2 below would wrap around
            // for it.
            if (part->outline.empty()) continue;
            const auto tris = engine::MeshBuilder::Triangulate(part->outline);
            const float area = engine::MeshBuilder::SignedArea(part->outline);
            EXPECT_GT(area, 0) << "knife " << id << ": outlines run counter-clockwise";
            // A simple outline of n points splits into n - 2 triangles of three indices each: 4
            // points give 6 indices, 10 points give 24.
            EXPECT_EQ(tris.size(), (part->outline.size() - 2) * 3) << "knife " << id;
            // The tolerance is a thousandth of the part's own area, so small and large parts are
            // held to the same precision.
            EXPECT_NEAR(CoveredArea(part->outline, tris), area, area * 1e-3f) << "knife " << id;
        }
    }
}

TEST(KnifeArt, IconsAreDrawnDistinctAndLockedOnesAreDarkSilhouettes) {
    const Shipped& s = LoadShipped();
    KnifeArt art(s.catalog, s.settings);
    std::set<std::vector<std::uint8_t>> seen;
    for (const KnifeIconName& k : s.table) {
        const Icon open = Paint(art, k.id, false);
        const Icon locked = Paint(art, k.id, true);
        EXPECT_GT(open.coverage, 0.08) << "knife " << k.id << " is (nearly) blank";
        EXPECT_LT(open.coverage, 0.9) << "knife " << k.id << " fills its whole icon";
        // insert reports false when the same pixels are already in the set, so each open icon is
        // compared with all those painted before it.
        EXPECT_TRUE(seen.insert(open.px).second) << "knife " << k.id << " looks like another knife";
        // The locked icon may differ by a tenth of the open one's coverage: an open icon covering
        // 0.30 allows 0.27 to 0.33.
        EXPECT_NEAR(locked.coverage, open.coverage, open.coverage * 0.1) << "knife " << k.id << ": same silhouette";
        EXPECT_LT(locked.luma, 55) << "knife " << k.id << ": the locked icon is dark";
        EXPECT_NE(locked.px, open.px) << "knife " << k.id;
    }
}

TEST(KnifeArt, IconsGoIntoTheAtlasUnderTheTablesSpriteNames) {
    const Shipped& s = LoadShipped();
    KnifeArt art(s.catalog, s.settings);
    // Every fifth row is enough to show the naming; painting is covered above.
    std::vector<KnifeIconName> rows;
    for (std::size_t i = 0; i < s.table.size(); i += 5) rows.push_back(s.table[i]);
    // Row 6 isn't a multiple of 5, so no name is registered twice. Being last, it can be fetched
    // through rows.back() below.
    rows.push_back(s.table[6]);
    engine::SpriteAtlas atlas;
    art.RegisterIcons(atlas, rows);
    atlas.Build();
    for (const KnifeIconName& k : rows) {
        // One table row yields two sprites, the open icon under the table's name and the locked
        // one with "Lock" added.
        for (const std::string& name : {k.sprite, k.sprite + "Lock"}) {
            const engine::AtlasSprite* sprite = atlas.Find(name);
            ASSERT_NE(sprite, nullptr) << name;
            EXPECT_EQ(sprite->width, s.settings.iconWidth);
            EXPECT_EQ(sprite->height, s.settings.iconHeight);
        }
    }
    // The atlas holds the painted icon, not an empty cell.
    const engine::AtlasSprite* seven = atlas.Find(rows.back().sprite);
    int opaque = 0;
    // Walks only this sprite's cell within the atlas and reads the alpha byte, the fourth of each
    // pixel.
    for (int y = seven->y; y < seven->y + seven->height; ++y)
        for (int x = seven->x; x < seven->x + seven->width; ++x)
            opaque += atlas.pixels()[(std::size_t(y) * atlas.width() + x) * 4 + 3] > 127;
    EXPECT_GT(opaque, seven->width * seven->height / 12);
}

TEST(KnifeArt, ModelsPointAlongTheThrowAndMatchTheirMetrics) {
    const Shipped& s = LoadShipped();
    KnifeArt art(s.catalog, s.settings);
    engine::Scene scene;
    for (int id : {0, 1, 4, 12, 16, 43, 60}) {
        engine::GameObject& knife = scene.CreateObject("Knife" + std::to_string(id));
        // Set before the model is built, because the parts are expected to take over the layer of
        // the knife they are attached to.
        knife.SetLayer(11);
        engine::GameObject& model = art.BuildModel(scene, &knife.transform(), id);
        EXPECT_EQ(model.name(), "Model");
        const KnifeMetrics m = art.Metrics(id);
        // The z limits start far outside any knife so that the first part replaces them. For x and
        // y the larger distance from the axis on either side is kept: bounds of -0.20 and 0.15
        // give 0.20.
        float zMin = 1e9f, zMax = -1e9f, xMax = 0, yMax = 0;
        int parts = 0;
        for (engine::Transform* child : model.transform().children()) {
            auto* renderer = child->gameObject().GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            ASSERT_TRUE(renderer->visible()) << child->gameObject().name();
            EXPECT_EQ(child->gameObject().layer(), 11);
            // The mesh bounds are used as they are, without the child's transform, so the parts'
            // meshes have to share the model's coordinates for these totals to match the metrics.
            zMin = std::min(zMin, renderer->mesh()->boundsMin().z);
            zMax = std::max(zMax, renderer->mesh()->boundsMax().z);
            xMax = std::max({xMax, -renderer->mesh()->boundsMin().x, renderer->mesh()->boundsMax().x});
            yMax = std::max({yMax, -renderer->mesh()->boundsMin().y, renderer->mesh()->boundsMax().y});
            ++parts;
        }
        EXPECT_GE(parts, 2) << "blade and handle at least";
        EXPECT_NE(model.transform().Find("Blade"), nullptr);
        EXPECT_NE(model.transform().Find("Handle"), nullptr);
        EXPECT_NEAR(zMin, m.tipZ, 0.01f) << "knife " << id << ": the point leads along -z";
        EXPECT_NEAR(zMax, m.buttZ, 0.01f) << "knife " << id;
        EXPECT_NEAR(xMax, m.halfWidth, 0.01f) << "knife " << id;
        EXPECT_NEAR(yMax, m.halfThickness, 0.01f) << "knife " << id;
        // Every knife fits one collider size: lengths within the settings' range.
        EXPECT_LT(m.halfWidth, 0.36f) << "knife " << id;
        EXPECT_GE(m.buttZ - m.tipZ, s.settings.minLength - 1e-3f) << "knife " << id;
        EXPECT_LE(m.buttZ - m.tipZ, s.settings.maxLength + 1e-3f) << "knife " << id;
    }
    // Two models of one design share their meshes and materials.
    engine::GameObject& a = art.BuildModel(scene, nullptr, 7);
    engine::GameObject& b = art.BuildModel(scene, nullptr, 7);
    auto* ra = a.transform().Find("Blade")->gameObject().GetComponent<engine::MeshRenderer>();
    auto* rb = b.transform().Find("Blade")->gameObject().GetComponent<engine::MeshRenderer>();
    // Equal handles mean the same mesh object, not merely an equal shape; a second knife of a
    // design therefore adds no geometry of its own.
    EXPECT_EQ(ra->mesh(), rb->mesh());
    EXPECT_EQ(ra->material(), rb->material());
}

TEST(KnifeArt, BadDesignsAreReportedNamingTheMember) {
    const std::string good = testing::ReadText(ArtFile("knives.json"));
    // The unaltered text has to parse first, so that each error below can only come from the one
    // change made to it.
    ASSERT_TRUE(KnifeCatalog::Parse(good).ok());
    struct Case {
        const char* from;
        const char* to;
        const char* expect;
    } cases[] = {
        {"\"blade\": \"tanto\"", "\"blade\": \"spork\"", "knives[6].blade"},
        {"\"material\": \"jade\"", "\"material\": \"cheese\"", ".material"},
        {"\"id\": 0,", "\"id\": 61,", "id 0"},
        {"\"id\": 2,", "\"id\": 1,", "repeats weapon number 1"},
        {"\"handleColor\": \"#8d5a2b\"", "\"handleColor\": \"brown\"", "knives[0].handleColor"},
        {"\"bladeLength\": 1.25", "\"bladeLength\": 4", "bladeLength"},
        {"\"knives\": [", "\"knivez\": [", "\"knives\""},
        // Out of range is refused before any conversion (a cast would be undefined behaviour).
        {"\"id\": 2,", "\"id\": 1e300,", "field \"knives[2].id\": 1.0000000000000001e+300 is out of range"},
        {"\"bladeLength\": 1.25", "\"bladeLength\": 1e300", "bladeLength\": 1.0000000000000001e+300 is out of range"},
    };
    for (const Case& c : cases) {
        const std::string text = testing::Replace(good, c.from, c.to);
        // Only the first occurrence is replaced, and nothing at all if the text isn't there. This
        // catches a case whose search string no longer appears in the shipped file, which would
        // otherwise look like a parser that accepts bad data.
        ASSERT_NE(text, good) << c.from;
        const auto r = KnifeCatalog::Parse(text);
        ASSERT_FALSE(r.ok()) << c.from;
        EXPECT_NE(r.error().find(c.expect), std::string::npos) << r.error();
    }
    EXPECT_FALSE(KnifeCatalog::Parse("{ not json").ok());
    // Loading adds a failure that parsing can't have, an unreadable path, and the message must
    // then name the file.
    const auto missing = KnifeCatalog::Load(testing::AssetsDir() / "art" / "no-such-file.json");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("no-such-file.json"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace scene::art
