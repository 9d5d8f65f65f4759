/*
 * Fills a table of function pointers from the library and stops at the first failure, whose
 * message in error_ is also what ok() tests.
 */
#include "engine/audio/MixerLibrary.h"

#include <fmt/format.h>

#include <mutex>

namespace engine {

MixerLibrary::MixerLibrary(std::string file) : library_(std::move(file)) {
    if (!library_.loaded()) {
        error_ = fmt::format("cannot load SDL2_mixer ({})", library_.error());
        return;
    }
#define WG_MIXER_RESOLVE(name)                                                  \
    if (!library_.Resolve(name, "Mix_" #name)) {                                \
        error_ = fmt::format("cannot load SDL2_mixer ({})", library_.error());  \
        return;                                                                 \
    }
    // Expands to one Resolve per listed function, such as OpenAudio from "Mix_OpenAudio". The
    // return inside the macro leaves the constructor, so the pointers after a missing one stay
    // null.
    WG_MIXER_FUNCTIONS(WG_MIXER_RESOLVE)
#undef WG_MIXER_RESOLVE
}

const MixerLibrary* MixerLibrary::Shared(std::string* error) {
    // Never closed: the mixer's state lives as long as the output it opened.
    static std::once_flag once;
    static MixerLibrary* shared = nullptr;
    // Runs once even when loading fails: the failed object is kept, and later calls report the
    // same error without trying again.
    std::call_once(once, [] { shared = new MixerLibrary(kDefaultFile); });
    if (shared->ok()) return shared;
    if (error) *error = shared->error();
    return nullptr;
}

}  // namespace engine
