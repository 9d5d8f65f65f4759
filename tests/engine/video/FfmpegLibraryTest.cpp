// FfmpegLibrary: FFmpeg opened at run time, and the clear failures when it is not there.
#include "engine/video/FfmpegLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Files = engine::FfmpegLibrary::Files;

TEST(FfmpegLibraryTest, TheHeadersSonamesLoadEveryFunction) {
    std::string error;
    const engine::FfmpegLibrary* ff = engine::FfmpegLibrary::Shared(&error);
    ASSERT_NE(ff, nullptr) << error;
    EXPECT_EQ(engine::FfmpegLibrary::Shared(), ff);   // one table for the process
    EXPECT_EQ(Files::Default().avcodec, "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR));
    EXPECT_EQ(ff->ErrorText(AVERROR_EOF), "End of file");
}

TEST(FfmpegLibraryTest, AMissingLibraryOrFunctionFailsWithItsName) {
    struct Case {
        const char* what;
        Files files;
        const char* named;   // what the error must mention
    };
    Files missing = Files::Default();
    missing.swscale = "libswscale-missing.so.1";
    // A real library that defines none of FFmpeg's functions.
    Files wrong = Files::Default();
    wrong.avformat = "libc.so.6";
    for (const Case& c : {Case{"missing file", missing, "libswscale-missing.so.1"},
                          Case{"no such function", wrong, "avformat_open_input"}}) {
        SCOPED_TRACE(c.what);
        engine::FfmpegLibrary ff(c.files);
        EXPECT_FALSE(ff.ok());
        EXPECT_NE(ff.error().find("cannot load FFmpeg"), std::string::npos) << ff.error();
        EXPECT_NE(ff.error().find(c.named), std::string::npos) << ff.error();
    }
}

}  // namespace
