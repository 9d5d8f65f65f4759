/*
 * Checks the apple's geometry and the particle effects against the art data the game ships with.
 * The apple test loads the style, makes the shared parts once and then builds both halves from
 * them in a scene. The effects test reads the library, goes through its list of required names,
 * and then loads altered copies of the same file to see that the error names the faulty entry.
 * Those copies are written to a temporary folder, which is removed at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "scene/art/AppleArt.h"
#include "scene/art/ArtFixture.h"
#include "scene/art/EffectLibrary.h"

namespace scene::art {
namespace {

using testing::ArtFile;

TEST(AppleArt, TwoHalvesWithPaleInsidesAndTheLeafOnTheTopHalf) {
    auto style = AppleStyle::Load(ArtFile("apple.json"));
    ASSERT_TRUE(style.ok()) << style.error();
    const AppleParts parts = MakeAppleParts(*style);
    // The cut lies at y = 0: half 0 stays above it and half 1 below, with 1e-4 allowed for
    // rounding.
    EXPECT_GE(parts.shell0->boundsMin().y, -1e-4f);
    EXPECT_LE(parts.shell1->boundsMax().y, 1e-4f);
    EXPECT_NEAR(parts.shell0->boundsMax().x, style->radius, 1e-3f);
    EXPECT_FALSE(parts.hull0.empty());
    EXPECT_FALSE(parts.hull1.empty());
    // The inside is paler than the skin.
    ASSERT_TRUE(parts.flesh->texture);
    const engine::Color inside = parts.flesh->texture->GetPixel(parts.flesh->texture->width() / 2 + 20, parts.flesh->texture->height() / 2 + 30);
    // The three channels add up to at most 3, so a sum above 2 means an average above two thirds.
    // The sample is taken a little off the texture's centre.
    EXPECT_GT(inside.r + inside.g + inside.b, 2.0f);
    EXPECT_GT(parts.skin->specular, 0.5f) << "glossy";

    engine::Scene scene;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& half = scene.CreateObject("Half" + std::to_string(i));
        BuildAppleHalf(half, i, parts);
        EXPECT_NE(half.GetComponent<engine::MeshRenderer>(), nullptr);
        EXPECT_NE(half.transform().Find("Inside"), nullptr);
        // The comparison works both ways: half 0 must have a leaf and half 1 must not.
        EXPECT_EQ(half.transform().Find("Leaf") != nullptr, i == 0);
    }
}

TEST(EffectLibrary, TheGamesEffectsAreThereAndBadOnesAreReported) {
    auto fx = EffectLibrary::Load(ArtFile("effects.json"));
    ASSERT_TRUE(fx.ok()) << fx.error();
    for (const char* name : EffectLibrary::kRequired) {
        ASSERT_TRUE(fx->Has(name)) << name;
        const auto& s = fx->Get(name);
        if (std::string(name) == "knifeTrail") {
            // The trail's particles are laid along the knife's path by the scene; an emission
            // rate of its own would put dots back on top of the streak.
            EXPECT_EQ(s.rate, 0.0f);
            EXPECT_EQ(s.burstCount, 0);
            EXPECT_GT(s.lifetimeMin, 0.0f);
            continue;
        }
        EXPECT_TRUE(s.burstCount > 0 || s.rate > 0) << name << " emits nothing";
    }
    // Tinting replaces the start colour, while the end colour must be fully transparent so that
    // particles still fade out.
    const auto tinted = EffectLibrary::Tinted(fx->Get("breakBurst"), engine::Color::Hex(0x336699));
    EXPECT_EQ(tinted.startColor, engine::Color::Hex(0x336699));
    EXPECT_EQ(tinted.endColor.a, 0.0f);

    const std::string good = testing::ReadText(ArtFile("effects.json"));
    // Replace returns the text unchanged when it finds nothing. The copy would then load without
    // error and fail the next assertion, so an edit to the shipped value can't go unnoticed.
    const auto broken = EffectLibrary::Load(testing::WriteTemp("effects.json", testing::Replace(good, "\"lifetimeMin\": 0.16", "\"lifetimeMin\": -1")));
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().find("effects.hitSparks.lifetimeMin"), std::string::npos) << broken.error();
    // Misspelling the key leaves valid JSON with one required effect absent, so the error must
    // come from the check for required names.
    const auto missing = EffectLibrary::Load(testing::WriteTemp("effects.json", testing::Replace(good, "\"knifeTrail\"", "\"knifeTrial\"")));
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("knifeTrail"), std::string::npos) << missing.error();
    testing::RemoveTemp();
}

}  // namespace
}  // namespace scene::art
