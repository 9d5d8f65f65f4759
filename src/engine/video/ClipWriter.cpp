/*
 * Paints synthetic YUV frames and pushes them through FFmpeg's encoder and mp4 muxer into a file.
 * The setup order matters: the codec is opened, its parameters are copied to the stream, the file
 * is opened and the header written, then come the frames, a flush and the trailer. One Encoder
 * owns the FFmpeg objects, so an early return releases whatever exists by then.
 */
#include "engine/video/ClipWriter.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/video/FfmpegLibrary.h"

namespace engine {

namespace {

struct Encoder {
    const FfmpegLibrary* ff = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;

    // Also runs after an early failure, so pointers may still be null; a null ff means nothing was
    // created. The file is closed first because freeing the format context does not close pb.
    ~Encoder() {
        if (!ff) return;
        ff->av_packet_free(&packet);
        ff->av_frame_free(&frame);
        ff->avcodec_free_context(&codec);
        if (format) {
            if (format->pb) ff->avio_closep(&format->pb);
            ff->avformat_free_context(format);
        }
    }

    // Hands over one frame, or null to start the flush, then writes the packets that are ready.
    // EAGAIN means the encoder wants more input and EOF that the flush is complete, so both count
    // as success.
    bool Send(const AVFrame* f) {
        if (ff->avcodec_send_frame(codec, f) < 0) return false;
        for (;;) {
            const int rc = ff->avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            // The encoder counts in 1/fps ticks, but the muxer may pick another stream time base
            // when it writes the header.
            ff->av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (ff->av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

// A frame of the sweep: luma and chroma ramps that move with `index`, and a bright bar.
void Paint(AVFrame& f, int index) {
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // The bar moves 8 pixels left per frame and wraps: at width 320 it covers x 0 to 31 in
            // frame 0, then 0 to 23 and 312 to 319 in frame 1.
            const bool bar = (x + index * 8) % f.width < f.width / 10;
            f.data[0][y * f.linesize[0] + x] = bar ? 235 : static_cast<std::uint8_t>(16 + (x + y + index * 4) % 200);
        }
    for (int y = 0; y < f.height / 2; ++y)
        for (int x = 0; x < f.width / 2; ++x) {
            f.data[1][y * f.linesize[1] + x] = static_cast<std::uint8_t>(64 + (y + index * 2) % 128);
            f.data[2][y * f.linesize[2] + x] = static_cast<std::uint8_t>(64 + (x + index * 3) % 128);
        }
}

}  // namespace

bool WriteGeneratedClip(const std::string& path, int width, int height, int fps, int frames) {
    auto fail = [&](const char* what) {
        Log::Error(fmt::format("Video: cannot write {}: {}", path, what));
        return false;
    };
    Encoder e;
    std::string why;
    e.ff = FfmpegLibrary::Shared(&why);
    if (!e.ff) return fail(why.c_str());
    const FfmpegLibrary* ff = e.ff;
    if (ff->avformat_alloc_output_context2(&e.format, nullptr, "mp4", path.c_str()) < 0 || !e.format)
        return fail("no mp4 muxer");
    const AVCodec* mpeg4 = ff->avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!mpeg4) return fail("no MPEG-4 encoder");
    e.stream = ff->avformat_new_stream(e.format, nullptr);
    e.codec = ff->avcodec_alloc_context3(mpeg4);
    if (!e.stream || !e.codec) return fail("out of memory");
    e.codec->width = width;
    e.codec->height = height;
    e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    e.codec->time_base = AVRational{1, fps};
    e.codec->framerate = AVRational{fps, 1};
    e.codec->gop_size = 12;
    e.codec->bit_rate = 800'000;
    // Has to precede avcodec_open2: the encoder then puts its headers in extradata, which is
    // copied to the stream for the file header.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (ff->avcodec_open2(e.codec, mpeg4, nullptr) < 0) return fail("encoder refused the settings");
    if (ff->avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) return fail("stream parameters");
    e.stream->time_base = e.codec->time_base;
    e.stream->avg_frame_rate = e.codec->framerate;
    if (ff->avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot open the file");
    if (ff->avformat_write_header(e.format, nullptr) < 0) return fail("header");
    e.frame = ff->av_frame_alloc();
    e.packet = ff->av_packet_alloc();
    if (!e.frame || !e.packet) return fail("out of memory");
    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = width;
    e.frame->height = height;
    if (ff->av_frame_get_buffer(e.frame, 0) < 0) return fail("out of memory");
    for (int i = 0; i < frames; ++i) {
        // The encoder may still reference the previous picture; in that case this gives the frame
        // its own copy before it is repainted.
        if (ff->av_frame_make_writable(e.frame) < 0) return fail("frame buffer");
        Paint(*e.frame, i);
        e.frame->pts = i;
        if (!e.Send(e.frame)) return fail("encoding");
    }
    if (!e.Send(nullptr)) return fail("encoding");
    if (ff->av_write_trailer(e.format) < 0) return fail("trailer");
    return true;
}

}  // namespace engine
