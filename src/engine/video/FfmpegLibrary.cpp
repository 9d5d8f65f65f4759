#include "engine/video/FfmpegLibrary.h"

#include <fmt/format.h>

#include <mutex>

namespace engine {

FfmpegLibrary::Files FfmpegLibrary::Files::Default() {
    auto soname = [](const char* name, int major) { return fmt::format("lib{}.so.{}", name, major); };
    return {soname("avutil", LIBAVUTIL_VERSION_MAJOR), soname("swscale", LIBSWSCALE_VERSION_MAJOR),
            soname("avcodec", LIBAVCODEC_VERSION_MAJOR), soname("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

SharedLibrary* FfmpegLibrary::Open(const std::string& file) {
    libraries_.push_back(std::make_unique<SharedLibrary>(file));
    if (libraries_.back()->loaded()) return libraries_.back().get();
    error_ = fmt::format("cannot load FFmpeg ({})", libraries_.back()->error());
    return nullptr;
}

FfmpegLibrary::FfmpegLibrary(const Files& files) {
    // Opened in dependency order; each later one finds the earlier ones already mapped.
    SharedLibrary* avutil = Open(files.avutil);
    SharedLibrary* swscale = avutil ? Open(files.swscale) : nullptr;
    SharedLibrary* avcodec = swscale ? Open(files.avcodec) : nullptr;
    SharedLibrary* avformat = avcodec ? Open(files.avformat) : nullptr;
    if (!avformat) return;
#define WG_FFMPEG_RESOLVE(library, function)                                              \
    if (!library->Resolve(function, #function)) {                                         \
        error_ = fmt::format("cannot load FFmpeg ({})", library->error());                \
        return;                                                                           \
    }
    WG_FFMPEG_FUNCTIONS(WG_FFMPEG_RESOLVE)
#undef WG_FFMPEG_RESOLVE
}

const FfmpegLibrary* FfmpegLibrary::Shared(std::string* error) {
    // Never closed: a decoder thread may still be winding down while the process exits.
    static std::once_flag once;
    static FfmpegLibrary* shared = nullptr;
    std::call_once(once, [] {
        shared = new FfmpegLibrary(Files::Default());
        // FFmpeg's own console chatter is turned off: failures reach our log with the file's name.
        if (shared->ok()) shared->av_log_set_level(AV_LOG_QUIET);
    });
    if (shared->ok()) return shared;
    if (error) *error = shared->error();
    return nullptr;
}

std::string FfmpegLibrary::ErrorText(int code) const {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace engine
