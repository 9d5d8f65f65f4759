/*
 * Turns a recipe into samples: RenderSamples mixes the layers in order into one buffer through
 * RenderLayer, Normalize scales the result by what ShortTermLoudnessDb measures, and Render wraps
 * it in a clip. One random generator runs through all layers, so reordering noise layers or
 * changing the length of one alters the noise of those after it. FrameCount and RenderLayer both
 * use LayerSpan, which keeps the predicted length equal to the rendered one.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/Random.h"

namespace engine::Synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kSilentDb = -200;
constexpr float kEndFadeSeconds = 0.004f;   // a short fade at every layer's end avoids a click

double Oscillator(Wave wave, double phase) {   // phase in cycles, any value
    // floor rather than truncation, so negative phases wrap too: -0.25 becomes 0.75.
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    // Rises from -1 at phase 0 to 1 at 0.5 and falls back: 0.25 and 0.75 both give 0.
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
    case Wave::Saw: return 2 * p - 1;
    case Wave::Noise: return 0;
    }
    return 0;
}

double Sweep(double from, double to, double t01) {
    // Ends below 1 Hz are raised to 1, because the ratio and the power need positive values.
    // Halfway from 400 to 100 Hz the result is 200, the geometric mean, not 250.
    from = std::max(from, 1.0);
    to = std::max(to, 1.0);
    return from * std::pow(to / from, t01);
}

// Where a layer's samples go: from `start`, `count` of them (none when count is 0).
std::pair<std::size_t, std::size_t> LayerSpan(const Layer& layer, int sampleRate) {
    return {std::size_t(std::max(0.0f, layer.delay) * float(sampleRate)),
            std::size_t(std::max(0.0f, layer.length) * float(sampleRate))};
}

}  // namespace

void RenderLayer(const Layer& layer, Random& random, int sampleRate, std::vector<float>& out) {
    const auto [start, count] = LayerSpan(layer, sampleRate);
    if (count == 0) return;
    // Only grows, never shrinks, so layers already mixed into the buffer survive.
    if (out.size() < start + count) out.resize(start + count, 0.0f);

    std::vector<Partial> partials = layer.partials;
    // A default partial has ratio, gain and decayScale 1, which makes the loop below produce the
    // plain wave.
    if (partials.empty()) partials.push_back({});
    std::vector<double> phases(partials.size(), 0.0);

    const double dt = 1.0 / sampleRate;
    const double fadeSamples = std::max(1.0, double(kEndFadeSeconds) * sampleRate);
    double low = 0, band = 0;   // state-variable filter state

    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) * dt;
        const double t01 = double(i) / double(count);
        const double pitch = Sweep(layer.startHz, layer.endHz, t01);

        double sample = 0;
        if (layer.wave == Wave::Noise) {
            // Exactly one draw per sample; partials and pitch play no part in noise.
            sample = random.Range(-1.0f, 1.0f);
        } else {
            for (std::size_t p = 0; p < partials.size(); ++p) {
                const Partial& part = partials[p];
                // Each partial decays by itself, and the attack is applied later to their sum.
                // With decay 0.1 and decayScale 2, a partial falls to 1/e of its gain 0.05 s after
                // the attack.
                double env = 1;
                if (t > layer.attack && layer.decay > 0)
                    env = std::exp(-(t - layer.attack) * part.decayScale / layer.decay);
                sample += part.gain * env * Oscillator(layer.wave, phases[p]);
                // The phase is accumulated step by step, so a changing pitch bends the wave
                // without jumps; computing it as pitch times t would not follow the sweep.
                phases[p] += pitch * part.ratio * dt;
            }
        }

        if (layer.filter.mode != FilterMode::None) {
            // Chamberlin state-variable filter; the cutoff is kept below a sixth of the rate
            // where this form stays stable.
            const double cutoff = std::min(Sweep(layer.filter.startHz, layer.filter.endHz, t01), sampleRate / 6.0);
            // At the cutoff's cap of a sixth of the rate this is 2 sin(30°) = 1, its largest
            // value.
            const double f = 2 * std::sin(std::numbers::pi * cutoff / sampleRate);
            const double q = 1.0 / std::max(0.5f, layer.filter.resonance);
            // The order matters: low takes the band of the previous sample, high uses the new low,
            // and band then uses the new high.
            low += f * band;
            const double high = sample - low - q * band;
            band += f * high;
            switch (layer.filter.mode) {
            case FilterMode::LowPass: sample = low; break;
            case FilterMode::HighPass: sample = high; break;
            case FilterMode::BandPass: sample = band; break;
            case FilterMode::None: break;
            }
        }

        double env = layer.attack > 0 && t < layer.attack ? t / layer.attack : 1.0;
        // Tones already decayed per partial above; noise gets its only decay here.
        if (layer.wave == Wave::Noise && t > layer.attack && layer.decay > 0)
            env *= std::exp(-(t - layer.attack) / layer.decay);
        // Runs from count down to 1, so the last sample is small but not zero: at 48000 Hz the
        // fade covers about 192 samples and ends near 1/192.
        const double remaining = double(count - i);
        if (remaining < fadeSamples) env *= remaining / fadeSamples;

        out[start + i] += float(layer.gain * env * sample);
    }
}

float ShortTermLoudnessDb(const std::vector<float>& samples, int sampleRate) {
    // A twentieth of a second, 2400 samples at 48000 Hz; at least 1 so that the mean below never
    // divides by zero.
    const std::size_t window = std::max<std::size_t>(1, std::size_t(sampleRate / 20));
    double sum = 0, loudest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
        // A running sum: the sample leaving the window is taken out, so the cost does not depend
        // on the window's length.
        if (i >= window) sum -= double(samples[i - window]) * samples[i - window];
        // Until the window has filled, the mean covers just the samples so far, so a sound shorter
        // than 50 ms is not measured as quieter for its missing tail.
        const double n = double(std::min(i + 1, window));
        loudest = std::max(loudest, sum / n);
    }
    // A mean square of 1e-20 is -200 dB, so this floor agrees with kSilentDb and also keeps zero
    // out of the logarithm.
    if (loudest <= 1e-20) return kSilentDb;
    return float(10.0 * std::log10(loudest));
}

void Normalize(std::vector<float>& samples, int sampleRate, float targetDb, float peakCeiling) {
    const float current = ShortTermLoudnessDb(samples, sampleRate);
    // Without this, silence would be given an enormous gain.
    if (current <= kSilentDb) return;
    // Divided by 20 because the gain applies to amplitude: going from -22 to -16 dB roughly
    // doubles the samples.
    float gain = std::pow(10.0f, (targetDb - current) / 20.0f);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // The ceiling wins over the loudness target. With peak 0.5, gain 3 and ceiling 0.9, the peak
    // would reach 1.5, so the gain drops to 1.8.
    if (peak * gain > peakCeiling) gain = peakCeiling / peak;
    for (float& s : samples) s *= gain;
}

std::vector<float> RenderSamples(const Recipe& recipe, std::uint64_t seed, int sampleRate) {
    Random random(seed);
    std::vector<float> samples;
    for (const Layer& layer : recipe.layers) RenderLayer(layer, random, sampleRate, samples);
    Normalize(samples, sampleRate, recipe.loudnessDb, recipe.peakCeiling);
    return samples;
}

AudioClipPtr Render(const Recipe& recipe, std::uint64_t seed, int sampleRate) {
    return std::make_shared<const AudioClip>(recipe.name, RenderSamples(recipe, seed, sampleRate), sampleRate);
}

std::size_t FrameCount(const Recipe& recipe, int sampleRate) {
    // Layers of zero samples do not count, however long their delay, just as RenderLayer returns
    // before growing its buffer for them.
    std::size_t frames = 0;
    for (const Layer& layer : recipe.layers)
        if (const auto [start, count] = LayerSpan(layer, sampleRate); count > 0) frames = std::max(frames, start + count);
    return frames;
}

}  // namespace engine::Synth
