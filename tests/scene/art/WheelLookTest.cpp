/*
 * Loads the shipped wheels.json into WheelArtLibrary and follows a wheel face from look to pixels
 * to material. FaceTexture paints a look directly and serves as the yardstick: faces painted
 * ahead, read back from the cache or filled in later must have the same pixels. PrepareFaces
 * starts the background painting, FacePrepared is polled, and Parts takes the finished face, so a
 * test that wants a prepared face has to wait before it calls Parts. The last test feeds damaged
 * copies of the file to the loader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <set>
#include <thread>

#include "engine/render/Texture.h"
#include "engine/storage/ArtCache.h"
#include "scene/art/ArtFixture.h"
#include "scene/art/WheelLook.h"

namespace scene::art {
namespace {

using testing::ArtFile;

// The weights add up to 1, so a grey of value v has luma v.
float Luma(const engine::Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

/// Mean brightness of a face texture on the ring at radius `r` (0 centre, 1 rim).
float RingLuma(const engine::Texture& t, float r) {
    float sum = 0;
    for (int k = 0; k < 64; ++k) {
        const float a = 6.2831853f * k / 64;
        // Maps the circle onto the texture from edge to edge: with 256 pixels, r = 0.5 and angle 0
        // the column is 0.75 * 255 = 191.25, cut to 191.
        const int x = int((0.5f + 0.5f * r * std::cos(a)) * (t.width() - 1));
        const int y = int((0.5f + 0.5f * r * std::sin(a)) * (t.height() - 1));
        sum += Luma(t.GetPixel(x, y));
    }
    return sum / 64;
}

TEST(WheelLook, TheOrdinaryWheelAndTwentyNamedBossLooksEachHaveTheirOwnFace) {
    auto lib = WheelArtLibrary::Load(ArtFile("wheels.json"));
    ASSERT_TRUE(lib.ok()) << lib.error();
    std::set<std::string> names;
    std::set<std::uint64_t> faces;
    for (int id = 0; id <= 20; ++id) {
        const WheelLook* look = lib->Look(id);
        ASSERT_NE(look, nullptr) << id;
        EXPECT_FALSE(look->name.empty());
        if (id > 0) {
            EXPECT_TRUE(names.insert(look->name).second) << "two bosses called " << look->name;
        }
        const auto tex = WheelArtLibrary::FaceTexture(*look, 64);
        // Folds the pixels into one 64-bit number by xor and multiply, in the manner of FNV-1a, so
        // the set keeps 21 numbers instead of 21 textures. Equal pixels give equal numbers, so a
        // look that paints like an earlier one fails to insert.
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint8_t b : tex->pixels()) h = (h ^ b) * 1099511628211ull;
        EXPECT_TRUE(faces.insert(h).second) << "look " << id << " paints like another look";
    }
    EXPECT_EQ(lib->Look(21), nullptr);
    // The ordinary wheel: wood with a darker rim round lighter end grain.
    const auto wood = WheelArtLibrary::FaceTexture(lib->Ordinary(), 256);
    EXPECT_LT(RingLuma(*wood, 0.97f), RingLuma(*wood, 0.5f) - 0.15f);
}

TEST(WheelLook, PartsGiveTheIntactSetAndTwoBrokenSetsSharedPerLook) {
    auto loaded = WheelArtLibrary::Load(ArtFile("wheels.json"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    WheelArtLibrary lib = std::move(loaded).value();
    const WheelArtSettings& s = lib.settings();
    // This reference is still used after Parts has made other looks, so the library must keep its
    // entries in place when it adds one.
    const WheelParts& a = lib.Parts(3);
    EXPECT_EQ(int(a.intact.size()), s.intactPieces);
    EXPECT_EQ(int(a.broken1.size()), s.brokenPieces1);
    EXPECT_EQ(int(a.broken2.size()), s.brokenPieces2);
    ASSERT_TRUE(a.face && a.face->texture);
    EXPECT_EQ(a.face->texture->width(), s.textureSize);
    for (const auto* set : {&a.intact, &a.broken1, &a.broken2})
        for (const scene::art::MeshPiece& p : *set) {
            ASSERT_TRUE(p.mesh);
            EXPECT_GT(p.mesh->triangleCount(), 0u);
            EXPECT_LE(glm::length(p.centroid), s.shape.radius);
        }
    EXPECT_EQ(&lib.Parts(3), &a) << "made once per look";
    EXPECT_NE(lib.Parts(4).face, a.face);
    // Look answers an unknown id with null, as for 21 in the test above; Parts answers it with the
    // very entry of look 0, not a copy.
    EXPECT_EQ(&lib.Parts(99), &lib.Parts(0)) << "an unknown look gets the ordinary wheel";
}

// A face painted ahead on a worker thread is the one painting it on demand gives; a face
// needed before its worker is done is painted there; painters still at work when the library
// goes are stopped.
TEST(WheelLook, FacesPaintedAheadMatchFacesPaintedOnDemand) {
    auto loaded = WheelArtLibrary::Load(ArtFile("wheels.json"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    WheelArtLibrary lib = std::move(loaded).value();
    const int size = lib.settings().textureSize;
    // 99 names no look and must not disturb the others. Look 19 is never asked for afterwards, so
    // its painting may still be under way when the library is destroyed at the end of the test.
    lib.PrepareFaces({7, 12, 19, 99}, 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The deadline keeps a worker that never finishes from hanging the run: after 60 seconds the
    // loop ends and the assertion below fails.
    while (!lib.FacePrepared(7) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(lib.FacePrepared(7));
    const auto ahead = lib.Parts(7).face->texture;
    EXPECT_FALSE(lib.FacePrepared(7)) << "taken by the wheel parts";
    const auto onDemand = WheelArtLibrary::FaceTexture(*lib.Look(7), size);
    ASSERT_EQ(ahead->width(), size);
    EXPECT_TRUE(ahead->pixels() == onDemand->pixels()) << "same pixels whichever thread paints";

    // Look 12 is the worker's next (or current) face: needed now, it is painted here.
    const auto needed = lib.Parts(12).face->texture;
    ASSERT_TRUE(needed);
    EXPECT_TRUE(needed->pixels() == WheelArtLibrary::FaceTexture(*lib.Look(12), size, 1)->pixels());
    EXPECT_FALSE(lib.FacePrepared(12));
}

TEST(WheelLook, WithACacheFacesAreKeptBetweenLaunchesAndADamagedOneIsPaintedAgain) {
    const std::filesystem::path dir = testing::TempDir() / "face-cache";
    // An entry left by an interrupted run would otherwise be read in place of a freshly painted
    // face.
    std::filesystem::remove_all(dir);
    auto cache = std::make_unique<engine::ArtCache>(dir);
    auto loaded = WheelArtLibrary::Load(ArtFile("wheels.json"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const int size = loaded->settings().textureSize;
    // Painted before any cache is attached and before the library is moved away, as the reference
    // for all comparisons below.
    const auto painted = WheelArtLibrary::FaceTexture(*loaded->Look(3), size);
    {
        WheelArtLibrary lib = std::move(loaded).value();
        // The library gets a plain pointer and the cache stays owned by the test, so the same
        // cache can serve the second library. The inner block ends the first library before the
        // next one loads.
        lib.SetCache(cache.get(), 42);
        lib.PrepareFaces({3}, 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!lib.FacePrepared(3) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(lib.FacePrepared(3));
        EXPECT_TRUE(lib.HasCachedFace(*lib.Look(3))) << "painted ahead into the cache";
        EXPECT_TRUE(lib.Parts(3).face->texture->pixels() == painted->pixels()) << "read back as painted";
    }
    // The next launch reads it; under another key (other art) it is not there.
    auto reloaded = WheelArtLibrary::Load(ArtFile("wheels.json"));
    ASSERT_TRUE(reloaded.ok());
    WheelArtLibrary next = std::move(reloaded).value();
    next.SetCache(cache.get(), 43);
    EXPECT_EQ(next.CachedFace(*next.Look(3)), nullptr);
    next.SetCache(cache.get(), 42);
    const auto cached = next.CachedFace(*next.Look(3));
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(cached->pixels() == painted->pixels());
    // A damaged entry is painted again (and stored again).
    const std::filesystem::path file = dir / ("face-3-" + std::to_string(size) + ".bake");
    {
        // Opening for both reading and writing keeps the contents; writing alone would empty the
        // file. Just the byte at offset 1000 is replaced, so the entry keeps its name and size and
        // can be told apart only by checking what is in it.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(1000);
        f.put('\x5a');
    }
    EXPECT_FALSE(next.HasCachedFace(*next.Look(3)));
    EXPECT_TRUE(next.Parts(3).face->texture->pixels() == painted->pixels());
    // The new ArtCache on the next line reads the same folder, so the store has to be finished
    // first. The library still holds the old pointer and is asked for no more faces after this.
    cache.reset();   // waits for the face stored again in the background
    EXPECT_TRUE(engine::ArtCache(dir).Read("face-3-" + std::to_string(size), 42).has_value());
    std::filesystem::remove_all(dir);
}

// Deferred, new looks' faces go on their materials one at a time, oldest first, with the
// pixels they get at once; a face painted ahead is taken at once.
TEST(WheelLook, DeferredFacesAreFilledOneACallInTheOrderAskedFor) {
    auto loaded = WheelArtLibrary::Load(ArtFile("wheels.json"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    WheelArtLibrary lib = std::move(loaded).value();
    const int size = lib.settings().textureSize;
    lib.PrepareFaces({9}, 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!lib.FacePrepared(9) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(lib.FacePrepared(9));
    lib.SetDeferFaces(true);
    const WheelParts& first = lib.Parts(5);
    const WheelParts& second = lib.Parts(2);
    EXPECT_TRUE(lib.Parts(9).face->texture) << "painted ahead: no reason to wait";
    EXPECT_FALSE(first.face->texture);
    EXPECT_FALSE(second.face->texture);
    EXPECT_EQ(&lib.Parts(5), &first) << "asked again, still one entry";
    // Looks 5 and 2: the second request for 5 adds nothing, and 9 already had its face.
    EXPECT_EQ(lib.pendingFaces(), 2u);
    // The assertion takes its arguments by reference, so the material's texture is compared as it
    // stands after the call has filled it. This checks that the texture returned is the one put on
    // the oldest waiting material.
    ASSERT_EQ(lib.FillPendingFace(), first.face->texture);
    ASSERT_TRUE(first.face->texture);
    EXPECT_FALSE(second.face->texture);
    EXPECT_TRUE(first.face->texture->pixels() == WheelArtLibrary::FaceTexture(*lib.Look(5), size)->pixels());
    ASSERT_TRUE(lib.FillPendingFace());
    EXPECT_TRUE(second.face->texture);
    // Two calls emptied the queue; a further one reports that with null.
    EXPECT_EQ(lib.FillPendingFace(), nullptr);
}

TEST(WheelLook, BadLooksAreReportedNamingTheMember) {
    const std::string good = testing::ReadText(ArtFile("wheels.json"));
    struct Case {
        const char* from;
        const char* to;
        const char* expect;
    } cases[] = {
        {"\"name\": \"Old Oak\"", "\"name\": \"\"", "looks[1].name"},
        {"\"base\": \"stone\"", "\"base\": \"cheese\"", "looks[2].base"},
        {"\"id\": 20,", "\"id\": 19,", "repeats look 19"},
        {"\"colors\": [\"#e0a96d\", \"#b8743d\", \"#7b4a25\"]", "\"colors\": [\"#e0a96d\"]", "looks[0].colors"},
        {"\"intact\": 8", "\"intact\": 0", "pieces"},
        {"\"textureSize\": 512", "\"textureSize\": -1e300", "wheels.json: field \"textureSize\""},
        {"\"cracks\": 5", "\"cracks\": 3e9", "field \"looks[0].cracks\": 3000000000 is out of range"},
        {"\"cracks\": 5", "\"cracks\": 5, \"seed\": -4", "field \"looks[0].seed\": -4 is out of range"},
    };
    // The numeric cases include values no 32-bit int can hold: 3e9 is above 2147483647, and -1e300
    // is beyond any integer type. They have to be refused while still floating point, since
    // converting an out-of-range value to an integer is undefined in C++.
    for (const Case& c : cases) {
        const std::string text = testing::Replace(good, c.from, c.to);
        ASSERT_NE(text, good) << c.from;
        const auto r = WheelArtLibrary::Load(testing::WriteTemp("wheels.json", text));
        ASSERT_FALSE(r.ok()) << c.from;
        EXPECT_NE(r.error().find(c.expect), std::string::npos) << r.error();
    }
    testing::RemoveTemp();
}

}  // namespace
}  // namespace scene::art
