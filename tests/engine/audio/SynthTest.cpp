/*
 * Checks rendered sound by measuring its samples, not by comparing it with stored audio. Two
 * unlike recipes, a falling thump with a click and a long ring with a loud hiss, go through the
 * same loudness and peak checks. The other tests cover length, repeatable noise and input with
 * nothing to hear.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"

using namespace engine::Synth;

namespace {

Recipe Thunk() {
    Recipe r{"thunk", {}, -16, 0.9f};
    Layer body;
    body.wave = Wave::Sine;
    body.startHz = 180;
    body.endHz = 70;
    body.length = 0.18f;
    body.decay = 0.05f;
    Layer click;
    click.wave = Wave::Noise;
    click.length = 0.03f;
    click.decay = 0.008f;
    click.gain = 0.6f;
    click.filter = {FilterMode::BandPass, 3000, 1200, 2};
    r.layers = {body, click};
    return r;
}

Recipe Clang() {
    Recipe r{"clang", {}, -16, 0.9f};
    Layer ring;
    ring.wave = Wave::Sine;
    ring.startHz = ring.endHz = 900;
    ring.partials = {{1, 1, 1}, {2.76f, 0.6f, 1.5f}, {5.4f, 0.4f, 2}, {8.93f, 0.25f, 3}};
    ring.length = 0.6f;
    ring.decay = 0.15f;
    // The delay counts towards the length: 0.01 + 0.6 = 0.61 s, well past the hiss's 0.05 s, so
    // the ring sets the length expected below.
    ring.delay = 0.01f;
    Layer hiss;
    hiss.wave = Wave::Noise;
    hiss.length = 0.05f;
    hiss.decay = 0.01f;
    hiss.gain = 3;   // deliberately too loud before normalising
    hiss.filter = {FilterMode::HighPass, 20000, 20000, 0.7f};   // cutoff above the stable range
    r.layers = {ring, hiss};
    return r;
}

}  // namespace

TEST(Synth, RecipesComeOutAtOneLoudnessWithinThePeakCeiling) {
    for (const Recipe& recipe : {Thunk(), Clang()}) {
        const auto clip = Render(recipe, 7);
        ASSERT_FALSE(clip->samples().empty()) << recipe.name;
        float peak = 0;
        for (float s : clip->samples()) {
            ASSERT_TRUE(std::isfinite(s)) << recipe.name;
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, recipe.peakCeiling + 1e-5f) << recipe.name;
        const float loudness = ShortTermLoudnessDb(clip->samples(), clip->sampleRate());
        // Either at the target, or lowered (never raised) to respect the peak ceiling.
        EXPECT_LE(loudness, recipe.loudnessDb + 0.05f) << recipe.name;
        // A peak under 0.899 means the 0.9 ceiling held nothing back, so the loudness must then
        // meet the target from both sides.
        if (peak < recipe.peakCeiling - 1e-3f) {
            EXPECT_NEAR(loudness, recipe.loudnessDb, 0.05f) << recipe.name;
        }
        EXPECT_EQ(clip->name(), recipe.name);
    }
}

TEST(Synth, LengthFollowsTheLastLayerAndTheSeedFixesTheNoise) {
    const auto clang = Render(Clang(), 3);
    // Allows one sample of rounding at 44100 Hz.
    EXPECT_NEAR(clang->length(), 0.61, 1.0 / 44100 + 1e-9);
    EXPECT_EQ(Render(Clang(), 3)->samples(), clang->samples());
    EXPECT_NE(Render(Clang(), 4)->samples(), clang->samples());
}

TEST(Synth, SilenceIsLeftAlone) {
    std::vector<float> silence(4410, 0.0f);
    Normalize(silence, 44100, -16, 0.9f);
    for (float s : silence) ASSERT_EQ(s, 0.0f);
    // Lifting this to -16 would take at least 183 dB of gain, so Normalize has to leave silence as
    // it is.
    EXPECT_LE(ShortTermLoudnessDb(silence, 44100), -199);
    Recipe empty{"empty", {}, -16, 0.9f};
    EXPECT_TRUE(Render(empty)->samples().empty());
}
