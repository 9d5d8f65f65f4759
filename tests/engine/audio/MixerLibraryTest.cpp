// MixerLibrary: SDL2_mixer opened at run time, and the clear failures when it is not there.
#include "engine/audio/MixerLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MixerLibraryTest, TheSonameLoadsEveryFunctionOnce) {
    std::string error;
    const engine::MixerLibrary* mix = engine::MixerLibrary::Shared(&error);
    ASSERT_NE(mix, nullptr) << error;
    EXPECT_EQ(engine::MixerLibrary::Shared(), mix);   // one table for the process
    EXPECT_NE(mix->PlayChannelTimed, nullptr);
    EXPECT_NE(mix->FreeChunk, nullptr);
}

TEST(MixerLibraryTest, AMissingLibraryOrFunctionFailsWithItsName) {
    struct Case {
        const char* file;
        const char* named;   // what the error must mention
    };
    // libc is a real library that defines none of the mixer's functions.
    for (const Case& c : {Case{"libSDL2_mixer-missing.so.0", "libSDL2_mixer-missing.so.0"},
                          Case{"libc.so.6", "Mix_OpenAudio"}}) {
        SCOPED_TRACE(c.file);
        engine::MixerLibrary mix(c.file);
        EXPECT_FALSE(mix.ok());
        EXPECT_NE(mix.error().find("cannot load SDL2_mixer"), std::string::npos) << mix.error();
        EXPECT_NE(mix.error().find(c.named), std::string::npos) << mix.error();
    }
}

}  // namespace
