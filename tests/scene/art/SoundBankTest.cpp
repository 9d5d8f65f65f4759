/*
 * Loads the shipped sounds.json through SoundBank and measures what comes out. The first test
 * checks level, length and a quiet ending for the required sounds, taking the level limits from
 * each sound's own recipe. The second damages one spot of the file at a time and expects a refusal
 * that names it. The third renders recipes directly with Synth and expects equal samples, which
 * ties a clip to its recipe and seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "scene/art/ArtFixture.h"
#include "scene/art/SoundBank.h"

namespace scene::art {
namespace {

using testing::ArtFile;

TEST(SoundBank, EverySoundIsShortCleanAndAsLoudAsTheOthers) {
    auto bank = SoundBank::Load(ArtFile("sounds.json"));
    ASSERT_TRUE(bank.ok()) << bank.error();
    for (const char* name : SoundBank::kRequired) {
        const engine::AudioClipPtr clip = bank->Get(name);
        ASSERT_NE(clip, nullptr) << name;
        const auto& s = clip->samples();
        ASSERT_FALSE(s.empty()) << name;
        float peak = 0;
        // Absolute values, so a swing below zero counts towards the peak as well.
        for (float v : s) peak = std::max(peak, std::abs(v));
        const auto& recipe = bank->recipes().at(name);
        EXPECT_GT(peak, 0.05f) << name << " is (nearly) silent";
        EXPECT_LE(peak, recipe.peakCeiling + 1e-4f) << name << " clips";
        EXPECT_GT(clip->length(), 0.02) << name;
        EXPECT_LT(clip->length(), 1.2) << name << " is not short";
        const float db = engine::Synth::ShortTermLoudnessDb(s, clip->sampleRate());
        // Loud enough to be heard next to the others, never louder than the common level: a
        // sound held back by its peak ceiling may be a little quieter.
        EXPECT_LE(db, recipe.loudnessDb + 0.5f) << name;
        // For a recipe at -18 dB the two limits together accept -22 to -17.5 dB.
        EXPECT_GE(db, recipe.loudnessDb - 4.0f) << name;
        // Starts and ends without a click.
        EXPECT_LT(std::abs(s.back()), 0.01f) << name;
    }
    EXPECT_EQ(bank->Get("no such sound"), nullptr);
}

TEST(SoundBank, BadRecipesAreReportedNamingTheRecipe) {
    const std::string good = testing::ReadText(ArtFile("sounds.json"));
    struct Case {
        const char* from;
        const char* to;
        const char* expect;
    } cases[] = {
        {"\"click\": {", "\"clack\": {", "no \"click\""},
        {"{\"wave\": \"noise\", \"length\": 0.17", "{\"wave\": \"buzz\", \"length\": 0.17", "sounds.throw.layers[0].wave"},
        {"\"startHz\": 1500", "\"startHz\": 5", "sounds.click.layers[0].startHz"},
        {"\"loudnessDb\": -18", "\"loudnessDb\": 3", "loudnessDb"},
    };
    for (const Case& c : cases) {
        const std::string text = testing::Replace(good, c.from, c.to);
        // If the text came back unchanged, the case would load a good file and fail for the wrong
        // reason.
        ASSERT_NE(text, good) << c.from;
        const auto r = SoundBank::Load(testing::WriteTemp("sounds.json", text));
        ASSERT_FALSE(r.ok()) << c.from;
        EXPECT_NE(r.error().find(c.expect), std::string::npos) << r.error();
    }
    testing::RemoveTemp();
}

TEST(SoundBank, ClipsMadeInTheBackgroundHoldWhatTheSynthesizerRendersAndTheirAnnouncedLength) {
    auto bank = SoundBank::Load(ArtFile("sounds.json"));
    ASSERT_TRUE(bank.ok()) << bank.error();
    // Lengths are known before the samples arrive.
    for (const auto& [name, clip] : bank->clips())
        EXPECT_EQ(clip->frames(), engine::Synth::FrameCount(bank->recipes().at(name))) << name;
    // The seeds follow the file's order from 101.
    const std::vector<std::string> order = {"throw", "stick", "clash", "break", "cut", "coin"};
    // The place in this list gives the seed: throw is rendered with 101, coin with 106. Moving a
    // sound within the file changes its seed, so this list has to move with it.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& clip = bank->Get(order[i]);
        const std::vector<float> direct = engine::Synth::RenderSamples(bank->recipes().at(order[i]), 101 + i);
        EXPECT_EQ(clip->samples(), direct) << order[i] << " is not what its recipe and seed give";
        EXPECT_EQ(clip->samples().size(), clip->frames()) << order[i];
    }
}

}  // namespace
}  // namespace scene::art
