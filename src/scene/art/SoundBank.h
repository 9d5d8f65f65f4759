#pragma once
// Every sound effect of the game, synthesized at start from the recipes in assets/art/sounds.json
// (layers of noise bursts, pitch sweeps and sine or metallic partials through swept filters) and
// normalised to one common loudness, so that no effect is louder or harsher than another. Names:
//   throw         the whoosh of a thrown knife          stick         a knife landing (thunk)
//   clash         knife on knife (clang)                break         a wheel cracking apart
//   cut           an apple sliced                       coin          a coin gained
//   click         a button                              bossFight     the boss-fight intro
//   tik, tok      the continue countdown's ticks        bossDefeated  the boss beaten (fanfare)
//   reward        a reward paid (coins pouring in)
// Load reads the recipes and gives every clip at once; their samples are synthesized on a
// thread of its own (some tens of milliseconds for the whole bank), and a clip played before
// its samples are done waits for them (AudioClip::samples). The bank joins that thread when it
// is destroyed. Main thread for loading; the clips are immutable and may be shared anywhere.
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/storage/Result.h"

namespace scene::art {

class SoundBank {
public:
    /// The sounds every game needs; Load fails when a recipe for one is missing.
    static constexpr const char* kRequired[] = {"throw", "stick", "clash", "break", "cut", "coin", "click",
                                                "bossFight", "tik", "tok", "bossDefeated", "reward"};

    /// Reads every recipe and starts rendering them. The error names the recipe and layer at
    /// fault.
    static engine::Result<SoundBank> Load(const std::filesystem::path& file);

    /// The clip called `name`, or nullptr.
    engine::AudioClipPtr Get(const std::string& name) const;
    const std::map<std::string, engine::AudioClipPtr>& clips() const { return clips_; }
    /// The recipes as read (for tests and tools).
    const std::map<std::string, engine::Synth::Recipe>& recipes() const { return recipes_; }

private:
    std::map<std::string, engine::AudioClipPtr> clips_;
    std::map<std::string, engine::Synth::Recipe> recipes_;
    std::jthread renderer_;   ///< synthesizes the clips' samples; last, so it is joined first
};

}  // namespace scene::art
