#pragma once
// FfmpegLibrary: FFmpeg's libavutil, libswscale, libavcodec and libavformat, opened at run time
// when the first video is opened or written, and the functions engine/video calls, resolved into
// one table. The game binary does not link FFmpeg: its libraries (and the hundred-odd codec
// libraries they pull in) cost nothing until a video plays. The sonames come from the headers'
// major versions, so the table matches the headers it was compiled against; every member has the
// type of its declaration, so calls are still checked by the compiler.
//
// A library or function that is missing leaves the table unusable (ok() false) with a message
// naming it; callers log it and fail the video, nothing crashes.
//
// Internal to engine/video (it includes FFmpeg's headers). Shared() is safe from any thread; the
// table is immutable once loaded.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SharedLibrary.h"

// Every FFmpeg function engine/video calls: X(library, function).
#define WG_FFMPEG_FUNCTIONS(X)                 \
    X(avutil, av_log_set_level)                \
    X(avutil, av_strerror)                     \
    X(avutil, av_frame_alloc)                  \
    X(avutil, av_frame_free)                   \
    X(avutil, av_frame_unref)                  \
    X(avutil, av_frame_get_buffer)             \
    X(avutil, av_frame_make_writable)          \
    X(swscale, sws_getContext)                 \
    X(swscale, sws_scale)                      \
    X(swscale, sws_freeContext)                \
    X(avcodec, av_packet_alloc)                \
    X(avcodec, av_packet_free)                 \
    X(avcodec, av_packet_unref)                \
    X(avcodec, av_packet_rescale_ts)           \
    X(avcodec, avcodec_find_encoder)           \
    X(avcodec, avcodec_alloc_context3)         \
    X(avcodec, avcodec_free_context)           \
    X(avcodec, avcodec_parameters_to_context)  \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_open2)                  \
    X(avcodec, avcodec_send_packet)            \
    X(avcodec, avcodec_receive_frame)          \
    X(avcodec, avcodec_send_frame)             \
    X(avcodec, avcodec_receive_packet)         \
    X(avcodec, avcodec_flush_buffers)          \
    X(avformat, avformat_open_input)           \
    X(avformat, avformat_find_stream_info)     \
    X(avformat, avformat_close_input)          \
    X(avformat, av_find_best_stream)           \
    X(avformat, av_guess_frame_rate)           \
    X(avformat, av_read_frame)                 \
    X(avformat, av_seek_frame)                 \
    X(avformat, avio_feof)                     \
    X(avformat, avio_open)                     \
    X(avformat, avio_closep)                   \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_free_context)         \
    X(avformat, avformat_new_stream)           \
    X(avformat, avformat_write_header)         \
    X(avformat, av_interleaved_write_frame)    \
    X(avformat, av_write_trailer)

namespace engine {

class FfmpegLibrary {
public:
    /// The files to open, one per library.
    struct Files {
        std::string avutil, swscale, avcodec, avformat;
        /// The sonames of the FFmpeg the headers are from ("libavcodec.so.59", ...).
        static Files Default();
    };

    /// The process's FFmpeg, opened at the first call (later calls, from any thread, wait for
    /// it and get the same table). nullptr when it cannot be loaded; `error` then says why
    /// (also on later calls).
    static const FfmpegLibrary* Shared(std::string* error = nullptr);

    /// Opens `files` and resolves every function. Check ok() and error().
    explicit FfmpegLibrary(const Files& files);
    FfmpegLibrary(const FfmpegLibrary&) = delete;
    FfmpegLibrary& operator=(const FfmpegLibrary&) = delete;

    /// Every library opened and every function found.
    bool ok() const { return error_.empty(); }
    /// Which library or function is missing, and the loader's reason; empty when ok().
    const std::string& error() const { return error_; }

    /// FFmpeg's message for an error code it returned.
    std::string ErrorText(int code) const;

#define WG_FFMPEG_MEMBER(library, function) decltype(&::function) function = nullptr;
    WG_FFMPEG_FUNCTIONS(WG_FFMPEG_MEMBER)
#undef WG_FFMPEG_MEMBER

private:
    /// Opens one library into libraries_; nullptr (error_ set) when it cannot.
    SharedLibrary* Open(const std::string& file);

    std::vector<std::unique_ptr<SharedLibrary>> libraries_;
    std::string error_;
};

}  // namespace engine
