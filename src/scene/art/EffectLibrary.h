#pragma once
// The particle effects' settings, by name, from assets/art/effects.json: "hitSparks" (a landing),
// "clashSparks" (knife on knife), "breakBurst" (wood chips when a wheel breaks; tint it with the
// look's WheelParts::chips), "appleJuice" (an apple cut) and "knifeTrail" (the streak behind a
// flying knife: it emits nothing by itself, TrailStreak lays its particles along the knife's path), plus "titleSparkle" (the idle sparkle under the menu title, on real time) and
// "coinSparkle" (a coin gained, on real time). Every member of a ParticleSettings may be set;
// absent members keep the engine's defaults. Immutable once loaded; any thread may read it.
#include <filesystem>
#include <map>
#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/storage/Result.h"

namespace scene::art {

class EffectLibrary {
public:
    /// The effects every game needs; Load fails when one is missing.
    static constexpr const char* kRequired[] = {"hitSparks", "clashSparks", "breakBurst", "appleJuice", "knifeTrail"};

    static engine::Result<EffectLibrary> Load(const std::filesystem::path& file);

    /// The settings of effect `name`; asserts that it exists (the required ones always do).
    const engine::ParticleSettings& Get(const std::string& name) const;
    bool Has(const std::string& name) const { return effects_.count(name) != 0; }
    const std::map<std::string, engine::ParticleSettings>& effects() const { return effects_; }

    /// `settings` with its start and end colours replaced by `tint` (end colour transparent).
    static engine::ParticleSettings Tinted(engine::ParticleSettings settings, const engine::Color& tint);

private:
    std::map<std::string, engine::ParticleSettings> effects_;
};

}  // namespace scene::art
