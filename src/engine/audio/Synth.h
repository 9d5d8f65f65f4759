#pragma once
// A small synthesizer for the game's sound effects: every sound is a few layers (noise bursts,
// tones with a pitch sweep, sine or metallic partials), each through an optional swept filter
// and an envelope, mixed and normalised to a common loudness so that no effect is harsher than
// another. Recipes are plain data (the scene reads them from assets/); the same recipe and seed
// give the same samples on every platform. Any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class Random;

namespace Synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterMode { None, LowPass, HighPass, BandPass };

/// One partial of a tone: frequency ratio to the layer's pitch, relative gain and how much
/// faster (> 1) or slower it decays than the layer. Inharmonic ratios (1, 2.76, 5.40, ...)
/// sound metallic.
struct Partial {
    float ratio = 1;
    float gain = 1;
    float decayScale = 1;
};

/// A swept state-variable filter: the cutoff (or centre) moves exponentially from startHz to
/// endHz over the layer. `resonance` 0.5 (gentle) .. 10 (ringing).
struct Filter {
    FilterMode mode = FilterMode::None;
    float startHz = 1000;
    float endHz = 1000;
    float resonance = 0.7f;
};

/// One layer of a sound. Times are seconds from the start of the sound.
struct Layer {
    Wave wave = Wave::Sine;
    float startHz = 440;        ///< pitch at the layer's start (ignored by noise)
    float endHz = 440;          ///< pitch at its end; the sweep is exponential
    std::vector<Partial> partials;   ///< empty: the plain wave at the pitch
    float gain = 1;             ///< linear mix gain
    float delay = 0;            ///< when the layer starts
    float length = 0.2f;        ///< how long it lasts
    float attack = 0.002f;      ///< linear rise
    float decay = 0.1f;         ///< time constant of the exponential fall after the attack
    Filter filter;
};

struct Recipe {
    std::string name;
    std::vector<Layer> layers;
    float loudnessDb = -16;     ///< target short-term loudness, dB RMS relative to full scale
    float peakCeiling = 0.9f;   ///< no sample exceeds this after normalising
};

/// Renders a recipe into a clip named after it. Noise is drawn from a generator seeded with
/// `seed`. The clip lasts until the last layer ends.
AudioClipPtr Render(const Recipe& recipe, std::uint64_t seed = 1,
                    int sampleRate = AudioClip::kDefaultSampleRate);
/// The samples Render puts in its clip.
std::vector<float> RenderSamples(const Recipe& recipe, std::uint64_t seed = 1,
                                 int sampleRate = AudioClip::kDefaultSampleRate);
/// How many samples Render makes of `recipe`, without rendering: until the last layer ends.
std::size_t FrameCount(const Recipe& recipe, int sampleRate = AudioClip::kDefaultSampleRate);

/// Renders one layer into `out` (mixed in at the layer's delay; `out` grows as needed).
void RenderLayer(const Layer& layer, Random& random, int sampleRate, std::vector<float>& out);

/// Loudness of the loudest 50 ms window, in dB RMS relative to full scale (-inf for silence
/// is reported as -200).
float ShortTermLoudnessDb(const std::vector<float>& samples, int sampleRate);

/// Scales `samples` so that ShortTermLoudnessDb equals `targetDb`, then lowers the whole sound
/// further if a sample would exceed `peakCeiling`. Silence is left alone.
void Normalize(std::vector<float>& samples, int sampleRate, float targetDb, float peakCeiling);

}  // namespace Synth
}  // namespace engine
