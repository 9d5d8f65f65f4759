/*
 * Reads named sound recipes from a JSON file, checks them, and renders their samples on a
 * background thread. Load first fills the whole recipe map and stops on a bad file before any
 * rendering is set up. It then makes one clip per recipe, tied by a future to samples that the
 * thread delivers later. Get therefore works as soon as Load returns, even while rendering is
 * still going on.
 */
#include "scene/art/SoundBank.h"

#include <future>
#include <vector>

#include "engine/core/StartupTimeline.h"
#include "scene/art/ArtReader.h"

namespace scene::art {

namespace Synth = engine::Synth;
using engine::JsonValue;

namespace {

// Any string other than the four tested ends up as a sine, which is also the default passed to
// Choice.
Synth::Wave WaveOf(ArtReader& r, const JsonValue& v, const std::string& at) {
    const std::string w = r.Choice(v, at, {"sine", "triangle", "square", "saw", "noise"}, "sine");
    if (w == "triangle") return Synth::Wave::Triangle;
    if (w == "square") return Synth::Wave::Square;
    if (w == "saw") return Synth::Wave::Saw;
    if (w == "noise") return Synth::Wave::Noise;
    return Synth::Wave::Sine;
}

Synth::FilterMode FilterOf(ArtReader& r, const JsonValue& v, const std::string& at) {
    const std::string f = r.Choice(v, at, {"none", "lowpass", "highpass", "bandpass"}, "none");
    if (f == "lowpass") return Synth::FilterMode::LowPass;
    if (f == "highpass") return Synth::FilterMode::HighPass;
    if (f == "bandpass") return Synth::FilterMode::BandPass;
    return Synth::FilterMode::None;
}

}  // namespace

engine::Result<SoundBank> SoundBank::Load(const std::filesystem::path& file) {
    // Collects problems while the file is walked. The checks below don't return on their own; the
    // one test of r.ok() after the loop decides whether Load fails.
    ArtReader r(file.filename().string());
    const JsonValue root = r.Open(file);
    SoundBank bank;
    // Loudness and peak ceiling are set once for the file and copied into each recipe.
    const float loudness = r.Number(root["loudnessDb"], "loudnessDb", -40, -3);
    const float ceiling = r.Number(root["peakCeiling"], "peakCeiling", 0.1f, 1.0f);
    const JsonValue sounds = root["sounds"];
    if (!sounds.IsObject()) r.Fail("sounds", "must be an object of named recipes");
    std::uint64_t seed = 101;
    for (const std::string& name : sounds.Keys()) {
        const JsonValue s = sounds[name];
        const std::string at = "sounds." + name;
        Synth::Recipe recipe;
        recipe.name = name;
        recipe.loudnessDb = loudness;
        recipe.peakCeiling = ceiling;
        const JsonValue layers = s["layers"];
        if (!layers.IsArray() || layers.size() == 0) r.Fail(at + ".layers", "must be a non-empty list");
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const JsonValue l = layers[i];
            const std::string lat = At(at + ".layers", i);
            Synth::Layer layer;
            layer.wave = WaveOf(r, l["wave"], lat + ".wave");
            layer.startHz = r.Number(l["startHz"], lat + ".startHz", layer.startHz);
            // The start pitch just read is the default, so a layer without endHz holds a steady
            // pitch. This must stay after the startHz line.
            layer.endHz = r.Number(l["endHz"], lat + ".endHz", layer.startHz);
            layer.gain = r.Number(l["gain"], lat + ".gain", layer.gain);
            layer.delay = r.Number(l["delay"], lat + ".delay", layer.delay);
            layer.length = r.Number(l["length"], lat + ".length", layer.length);
            layer.attack = r.Number(l["attack"], lat + ".attack", layer.attack);
            layer.decay = r.Number(l["decay"], lat + ".decay", layer.decay);
            if (layer.length <= 0 || layer.length > 3) r.Fail(lat + ".length", "must be more than 0 and at most 3 seconds");
            if (layer.delay < 0 || layer.attack < 0 || layer.decay <= 0)
                r.Fail(lat, "needs delay and attack >= 0 and a positive decay");
            const auto audible = [](float hz) { return hz >= 20 && hz <= 20000; };
            // Noise has no pitch, so its layers skip this range check.
            if (layer.wave != Synth::Wave::Noise && (!audible(layer.startHz) || !audible(layer.endHz)))
                r.Fail(lat + ".startHz", "pitches must be 20..20000 Hz");
            const JsonValue f = l["filter"];
            if (!f.IsNull()) {
                layer.filter.mode = FilterOf(r, f["mode"], lat + ".filter.mode");
                layer.filter.startHz = r.Number(f["startHz"], lat + ".filter.startHz", layer.filter.startHz);
                // As with the pitch, a filter without endHz stays at its start frequency instead
                // of sweeping.
                layer.filter.endHz = r.Number(f["endHz"], lat + ".filter.endHz", layer.filter.startHz);
                layer.filter.resonance = r.Number(f["resonance"], lat + ".filter.resonance", layer.filter.resonance);
            }
            const JsonValue partials = l["partials"];
            for (std::size_t k = 0; k < partials.size(); ++k) {
                const JsonValue p = partials[k];
                if (p.IsArray()) {   // [ratio, gain, decayScale]
                    // A missing third value means a decay scale of 1, so [2, 0.5] becomes ratio 2,
                    // gain 0.5, scale 1. The entry is stored before it is checked, which does no
                    // harm because a failure discards the whole bank.
                    layer.partials.push_back({p[0].AsFloat(), p[1].AsFloat(), p.size() > 2 ? p[2].AsFloat() : 1.0f});
                    if (p.size() < 2 || p[0].AsFloat() <= 0)
                        r.Fail(At(lat + ".partials", k), "must be [ratio, gain, decayScale]");
                } else {
                    r.Fail(At(lat + ".partials", k), "must be [ratio, gain, decayScale]");
                }
            }
            recipe.layers.push_back(std::move(layer));
        }
        bank.recipes_[name] = recipe;
    }
    // Looks for missing sounds only if the file is fine so far, so an earlier error is not
    // followed by this one.
    for (const char* name : kRequired)
        if (r.ok() && !bank.recipes_.count(name)) r.Fail("sounds", std::string("has no \"") + name + "\"");
    if (!r.ok()) return engine::Result<SoundBank>::Fail(r.error());

    // Each sound's noise comes from its own seed, given in the order of the file.
    struct Job {
        // Points into the bank's recipe map, so the map has to be complete before jobs are made
        // and must not lose entries while the thread runs.
        const Synth::Recipe* recipe;
        std::uint64_t seed;
        std::promise<std::vector<float>> samples;
    };
    std::vector<Job> jobs;
    // The first sound gets seed 101, the next 102 and so on. Inserting or moving a sound in the
    // file therefore changes the noise of those after it.
    for (const std::string& name : sounds.Keys()) {
        const Synth::Recipe& recipe = bank.recipes_.at(name);
        // The reference is good only until the next emplace_back. The promise may move with the
        // vector, since the clip's future is tied to its shared state and not to its address.
        Job& job = jobs.emplace_back(Job{&recipe, seed++, {}});
        // The frame count comes from the recipe alone, so a clip is created with its length before
        // any sample exists.
        bank.clips_[name] = std::make_shared<const engine::AudioClip>(name, Synth::FrameCount(recipe),
                                                                      job.samples.get_future().share());
    }
    // The recipes live in the bank's map, whose nodes stay put when the bank is moved; the
    // thread is joined before they go.
    bank.renderer_ = std::jthread([jobs = std::move(jobs)]() mutable {
        // Renders one sound after another; each clip's samples become available as soon as its own
        // turn is done, without waiting for the rest.
        for (Job& job : jobs) job.samples.set_value(Synth::RenderSamples(*job.recipe, job.seed));
        engine::StartupTimeline::Mark("sounds");
    });
    return engine::Result<SoundBank>::Ok(std::move(bank));
}

// Gives null for an unknown name and adds nothing to the map. The returned clip shares ownership,
// and its samples may still be on their way.
engine::AudioClipPtr SoundBank::Get(const std::string& name) const {
    const auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

}  // namespace scene::art
