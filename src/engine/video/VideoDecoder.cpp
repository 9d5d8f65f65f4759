/*
 * Runs a producer and consumer pair around a small ring of RGBA frames. The worker goes through
 * Run: Open, then read a packet, Drain the decoder, and Emit each picture into the ring, blocking
 * while it is full. Take removes frames on the caller's side, returns their buffers to the spare
 * list and wakes the worker. The mutex covers the ring, the spare list and the stop flag, while
 * the atomics report the outcome without it.
 */
#include "engine/video/VideoDecoder.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/video/FfmpegLibrary.h"

namespace engine {

struct VideoDecoder::Impl {
    std::string path;
    bool loop = true;
    std::thread worker;

    mutable std::mutex mutex;
    std::condition_variable space;              // the worker waits here for room in the queue
    std::array<VideoFrame, kQueuedFrames> ring;  // guarded by mutex
    int head = 0, count = 0;                    // guarded by mutex
    std::vector<std::vector<std::uint8_t>> spare;   // buffers handed back; guarded by mutex
    bool stop = false;                          // guarded by mutex
    // Atomic so that Failed and frameRate can read them without taking the mutex the worker uses.
    std::atomic<bool> ended{false}, failed{false};
    std::atomic<double> fps{0};

    // What the worker owns while it runs. `ff` is loaded by the worker before it opens the file.
    const FfmpegLibrary* ff = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    // lastTime starts below zero so that a first frame at time 0 passes the rising-time check
    // unchanged.
    double timeBase = 0, frameSeconds = 1.0 / 30, loopOffset = 0, lastTime = -1;
    std::int64_t basePts = AV_NOPTS_VALUE;
    int framesThisPass = 0;

    // Sets failed before Finish sets ended, so a caller that sees the decoder ended also sees that
    // it failed.
    void Fail(const std::string& reason) {
        Log::Error(fmt::format("Video: cannot play {}: {}", path, reason));
        failed = true;
    }

    std::string AvError(int code) const { return ff->ErrorText(code); }

    // Whatever was created before a failure stays in the members, and Run calls Finish to release
    // it.
    bool Open() {
        std::string why;
        ff = FfmpegLibrary::Shared(&why);
        if (!ff) return Fail(why), false;
        int rc = ff->avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (rc < 0) return Fail(AvError(rc)), false;
        if ((rc = ff->avformat_find_stream_info(format, nullptr)) < 0) return Fail(AvError(rc)), false;
        const AVCodec* decoder = nullptr;
        stream = ff->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) return Fail("no picture stream"), false;
        AVStream* s = format->streams[stream];
        codec = ff->avcodec_alloc_context3(decoder);
        if (!codec || ff->avcodec_parameters_to_context(codec, s->codecpar) < 0) return Fail("no decoder context"), false;
        if ((rc = ff->avcodec_open2(codec, decoder, nullptr)) < 0) return Fail(AvError(rc)), false;
        // Checked before any picture buffer is sized; at the limit of 4096 x 4096 one RGBA frame
        // takes 64 MiB.
        if (codec->width <= 0 || codec->height <= 0 || codec->width > kMaxSide || codec->height > kMaxSide)
            return Fail(fmt::format("picture size {} x {} out of range", codec->width, codec->height)), false;
        scaler = ff->sws_getContext(codec->width, codec->height, codec->pix_fmt, codec->width, codec->height, AV_PIX_FMT_RGBA,
                                SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return Fail("no colour conversion for its pixel format"), false;
        frame = ff->av_frame_alloc();
        packet = ff->av_packet_alloc();
        if (!frame || !packet) return Fail("out of memory"), false;
        timeBase = av_q2d(s->time_base);
        const AVRational rate = ff->av_guess_frame_rate(format, s, nullptr);
        if (rate.num > 0 && rate.den > 0) {
            fps = av_q2d(rate);
            frameSeconds = 1.0 / fps.load();
        }
        return true;
    }

    // Waits for room in the queue and for a buffer; false when asked to stop.
    bool Emit(const AVFrame& f) {
        const std::int64_t pts = f.best_effort_timestamp;
        double t = lastTime + frameSeconds;   // a frame without a time follows the previous one
        if (pts != AV_NOPTS_VALUE) {
            if (basePts == AV_NOPTS_VALUE) basePts = pts;
            // Times count from the first timestamp of this pass. With a time base of 1/1000, a
            // first pts of 500 and a current one of 540, the frame lies 0.04 s after loopOffset.
            t = loopOffset + static_cast<double>(pts - basePts) * timeBase;
        }
        if (t <= lastTime) t = lastTime + 1e-6;   // times only rise, also across a loop
        std::vector<std::uint8_t> buffer;
        {
            std::unique_lock lock(mutex);
            // Only the worker adds frames, so the room found here is still there after the lock is
            // released for the conversion.
            space.wait(lock, [this] { return stop || count < kQueuedFrames; });
            if (stop) return false;
            if (!spare.empty()) {
                buffer = std::move(spare.back());
                spare.pop_back();
            }
        }
        const int w = codec->width, h = codec->height;
        buffer.resize(static_cast<std::size_t>(w) * h * 4);
        std::uint8_t* dst[4] = {buffer.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {w * 4, 0, 0, 0};
        // Converted outside the lock, so Take does not wait for it.
        ff->sws_scale(scaler, f.data, f.linesize, 0, f.height, dst, dstStride);
        lastTime = t;
        ++framesThisPass;
        std::lock_guard lock(mutex);
        // Computed under the second lock because Take may have moved head meanwhile. With head 2
        // and count 1 of 3 slots, the new frame goes to slot 0.
        VideoFrame& slot = ring[(head + count) % kQueuedFrames];
        slot.rgba.swap(buffer);
        if (!buffer.empty()) spare.push_back(std::move(buffer));
        slot.width = w, slot.height = h, slot.time = t;
        ++count;
        return true;
    }

    // Receives every frame the decoder has ready; false when asked to stop.
    bool Drain() {
        for (;;) {
            const int rc = ff->avcodec_receive_frame(codec, frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return true;   // a damaged frame is skipped
            const bool go = Emit(*frame);
            ff->av_frame_unref(frame);
            if (!go) return false;
        }
    }

    bool StopRequested() {
        std::lock_guard lock(mutex);
        return stop;
    }

    void Run() {
        if (!Open()) return Finish();
        while (!StopRequested()) {
            const int rc = ff->av_read_frame(format, packet);
            if (rc < 0) {
                // Some inputs report another error code at their end, so reaching the end of the
                // file counts as a normal end too.
                if (rc != AVERROR_EOF && !ff->avio_feof(format->pb)) {
                    Fail(AvError(rc));
                    break;
                }
                ff->avcodec_send_packet(codec, nullptr);   // flush what the decoder holds
                if (!Drain()) break;
                // Without this check a looping file with no decodable picture would be reread
                // forever.
                if (framesThisPass == 0) {
                    Fail("no picture could be decoded");
                    break;
                }
                if (!loop) break;
                if (ff->av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0) {
                    Fail("cannot seek back to the start");
                    break;
                }
                // After the null packet the decoder refuses input until it is flushed.
                ff->avcodec_flush_buffers(codec);
                // The next pass starts one frame after the last: at 25 fps with a last time of
                // 1.96, its first frame gets 2.0. Clearing basePts makes that pass measure from
                // its own first timestamp.
                loopOffset = lastTime + frameSeconds;
                basePts = AV_NOPTS_VALUE;
                framesThisPass = 0;
                continue;
            }
            bool go = true;
            // Packets of other streams, and those the decoder rejects, are dropped; the packet is
            // unreferenced either way before the next read.
            if (packet->stream_index == stream && ff->avcodec_send_packet(codec, packet) >= 0) go = Drain();
            ff->av_packet_unref(packet);
            if (!go) break;
        }
        Finish();
    }

    // Runs on the worker as its last step, also after a partial Open, since these FFmpeg calls
    // accept null pointers. ended comes last: no frame is queued after it is set.
    void Finish() {
        if (ff) {
            ff->av_packet_free(&packet);
            ff->av_frame_free(&frame);
            ff->sws_freeContext(scaler);
            scaler = nullptr;
            ff->avcodec_free_context(&codec);
            ff->avformat_close_input(&format);
        }
        ended = true;
    }
};

VideoDecoder::VideoDecoder(std::string path, bool loop) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
    impl_->loop = loop;
    // This capacity is also the limit Take applies when it returns buffers, so the spare list does
    // not grow there.
    impl_->spare.reserve(kQueuedFrames + 4);
    impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

VideoDecoder::~VideoDecoder() {
    {
        // Setting stop under the mutex keeps the worker from missing the wake-up between testing
        // its condition and going to sleep. The join must finish before impl_ is freed, because
        // the thread holds a raw pointer to it.
        std::lock_guard lock(impl_->mutex);
        impl_->stop = true;
    }
    impl_->space.notify_all();
    impl_->worker.join();
}

bool VideoDecoder::Take(double playTime, VideoFrame& out) {
    Impl& d = *impl_;
    {
        std::lock_guard lock(d.mutex);
        int due = -1;
        // Queued times rise, so the scan can end at the first later frame. With times 0.00, 0.04
        // and 0.08 and playTime 0.05, due is 1: the first frame is skipped, the second handed out
        // and the third kept.
        for (int i = 0; i < d.count && d.ring[(d.head + i) % kQueuedFrames].time <= playTime; ++i) due = i;
        if (due < 0) return false;
        auto giveBack = [&](std::vector<std::uint8_t>& buffer) {
            if (!buffer.empty() && d.spare.size() < d.spare.capacity()) d.spare.push_back(std::move(buffer));
        };
        for (int i = 0; i < due; ++i) {
            giveBack(d.ring[d.head].rgba);
            d.head = (d.head + 1) % kQueuedFrames, --d.count;
        }
        VideoFrame& f = d.ring[d.head];
        // Swapping exchanges the pixels without copying them and leaves the caller's old buffer in
        // the slot for reuse.
        out.rgba.swap(f.rgba);
        giveBack(f.rgba);   // the caller's previous buffer
        out.width = f.width, out.height = f.height, out.time = f.time;
        d.head = (d.head + 1) % kQueuedFrames, --d.count;
    }
    d.space.notify_one();
    return true;
}

bool VideoDecoder::Finished() const {
    // Testing ended first makes an empty queue final; before that, the worker could still add a
    // frame.
    if (!impl_->ended) return false;
    std::lock_guard lock(impl_->mutex);
    return impl_->count == 0;
}

bool VideoDecoder::Failed() const { return impl_->failed; }

double VideoDecoder::frameRate() const { return impl_->fps; }

}  // namespace engine
