/*
 * Reads named particle effects from a JSON file into a map and looks them up by name. Load starts
 * each effect from the engine's default settings, overwrites the members the file gives, checks
 * how they fit together and stores the result. A problem does not stop the loop: the reader keeps
 * the first one and Load returns it as a failed result at the end, so a library with a refused
 * effect never reaches the caller.
 */
#include "scene/art/EffectLibrary.h"

#include <cassert>

#include "scene/art/ArtReader.h"

namespace scene::art {

engine::Result<EffectLibrary> EffectLibrary::Load(const std::filesystem::path& file) {
    ArtReader r(file.filename().string());
    const engine::JsonValue root = r.Open(file);
    EffectLibrary lib;
    const engine::JsonValue effects = root["effects"];
    if (!effects.IsObject()) r.Fail("effects", "must be an object of named effects");
    for (const std::string& name : effects.Keys()) {
        const engine::JsonValue e = effects[name];
        const std::string at = "effects." + name;
        engine::ParticleSettings s;
        // The current value is passed as the fallback, so an absent member keeps its default.
        const auto num = [&](const char* key, float& v) { v = r.Number(e[key], at + "." + key, v); };
        num("lifetimeMin", s.lifetimeMin);
        num("lifetimeMax", s.lifetimeMax);
        num("speedMin", s.speedMin);
        num("speedMax", s.speedMax);
        num("sizeStart", s.sizeStart);
        num("sizeEnd", s.sizeEnd);
        num("gravity", s.gravity);
        num("drag", s.drag);
        num("spreadDegrees", s.spreadDegrees);
        num("emitRadius", s.emitRadius);
        num("rate", s.rate);
        s.startColor = r.Colour(e["startColor"], at + ".startColor", s.startColor);
        s.endColor = r.Colour(e["endColor"], at + ".endColor", s.endColor);
        const engine::JsonValue dir = e["direction"];
        if (!dir.IsNull()) {
            if (!dir.IsArray() || dir.size() != 3) r.Fail(at + ".direction", "must be [x, y, z]");
            s.direction = {dir[0].AsFloat(), dir[1].AsFloat(), dir[2].AsFloat()};
        }
        s.flat = r.Flag(e["flat"], at + ".flat", s.flat);
        s.additive = r.Flag(e["additive"], at + ".additive", s.additive);
        s.unscaledTime = r.Flag(e["unscaledTime"], at + ".unscaledTime", s.unscaledTime);
        s.burstCount = r.Integer(e["burstCount"], at + ".burstCount", s.burstCount);
        s.maxParticles = r.Integer(e["maxParticles"], at + ".maxParticles", s.maxParticles);
        // Pairs are judged after the defaults are filled in: an effect that sets only lifetimeMin
        // still fails if that exceeds the default lifetimeMax.
        if (s.lifetimeMin <= 0 || s.lifetimeMax < s.lifetimeMin)
            r.Fail(at + ".lifetimeMin", "must be positive and at most lifetimeMax");
        if (s.speedMax < s.speedMin || s.speedMin < 0) r.Fail(at + ".speedMin", "must be >= 0 and at most speedMax");
        if (s.burstCount < 0 || s.burstCount > s.maxParticles) r.Fail(at + ".burstCount", "must be 0..maxParticles");
        if (s.rate < 0) r.Fail(at + ".rate", "must be >= 0");
        lib.effects_[name] = s;
    }
    // Once this has passed, Get may be called with any name in kRequired.
    for (const char* name : kRequired)
        if (r.ok() && !lib.effects_.count(name)) r.Fail("effects", std::string("has no \"") + name + "\"");
    if (!r.ok()) return engine::Result<EffectLibrary>::Fail(r.error());
    return engine::Result<EffectLibrary>::Ok(std::move(lib));
}

const engine::ParticleSettings& EffectLibrary::Get(const std::string& name) const {
    const auto it = effects_.find(name);
    // The assert vanishes under NDEBUG, so ask Has first for a name outside kRequired.
    assert(it != effects_.end() && "unknown effect");
    return it->second;
}

// Works on its own copy, so the library's entry stays as loaded.
engine::ParticleSettings EffectLibrary::Tinted(engine::ParticleSettings s, const engine::Color& tint) {
    s.startColor = tint;
    s.endColor = engine::Color(tint.r, tint.g, tint.b, 0);
    return s;
}

}  // namespace scene::art
