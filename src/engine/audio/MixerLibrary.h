#pragma once
// MixerLibrary: SDL2_mixer, opened at run time by the thread that opens the sound output, and
// the functions AudioDevice calls, resolved into one table. The game binary does not link it:
// the mixer and the score of codec and synthesiser libraries it pulls in (FluidSynth, GLib,
// JACK, FLAC, Vorbis, Opus, MP3) are then neither mapped at process start nor searched for every
// symbol the GL driver looks up while the context is made. Members drop the "Mix_" prefix and
// have the type of their declaration (decltype), so the header still checks every call.
//
// A library or function that is missing leaves the table unusable (ok() false) with a message
// naming it; the game then plays silently. Internal to engine/audio (it includes SDL_mixer.h).
// Shared() is safe from any thread; the table is immutable once loaded.
#include <SDL_mixer.h>

#include <string>

#include "engine/core/SharedLibrary.h"

// Every SDL2_mixer function engine/audio calls, without its "Mix_" prefix.
#define WG_MIXER_FUNCTIONS(X) \
    X(OpenAudio)              \
    X(CloseAudio)             \
    X(QuerySpec)              \
    X(AllocateChannels)       \
    X(PlayChannelTimed)       \
    X(HaltChannel)            \
    X(Playing)                \
    X(Pause)                  \
    X(Resume)                 \
    X(Volume)                 \
    X(QuickLoad_RAW)          \
    X(FreeChunk)

namespace engine {

class MixerLibrary {
public:
    /// SDL2_mixer's soname (its major number is in the name since SDL 2.0).
    static constexpr const char* kDefaultFile = "libSDL2_mixer-2.0.so.0";

    /// The process's SDL2_mixer, opened at the first call (later calls, from any thread, wait
    /// for it and get the same table). nullptr when it cannot be loaded; `error` then says why.
    static const MixerLibrary* Shared(std::string* error = nullptr);

    /// Opens `file` and resolves every function. Check ok() and error().
    explicit MixerLibrary(std::string file);
    MixerLibrary(const MixerLibrary&) = delete;
    MixerLibrary& operator=(const MixerLibrary&) = delete;

    bool ok() const { return error_.empty(); }
    /// Which library or function is missing, and the loader's reason; empty when ok().
    const std::string& error() const { return error_; }

#define WG_MIXER_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
    WG_MIXER_FUNCTIONS(WG_MIXER_MEMBER)
#undef WG_MIXER_MEMBER

private:
    SharedLibrary library_;
    std::string error_;
};

}  // namespace engine
