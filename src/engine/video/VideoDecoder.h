#pragma once
// VideoDecoder: decodes the picture stream of a local video file into RGBA frames on a worker
// thread (FFmpeg's libavformat, libavcodec and libswscale, loaded by that thread when the first
// video opens: FfmpegLibrary; their types stay in the .cpp). Sound
// is not decoded. Frames wait in a short queue (kQueuedFrames) for the main thread, which takes
// them by presentation time and gives their buffers back, so a running decoder allocates
// nothing once its buffers exist. At the end of the file it starts over when looping (the
// presentation times keep rising) or ends. A file that cannot be opened or decoded ends the
// decoder with one Error log line naming the file and the reason; so does an FFmpeg that cannot
// be loaded.
//
// Threads: construct, Take, Recycle and the destructor on one thread (the main thread); the
// worker is private.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One decoded picture: width × height × 4 bytes, rows from the top.
struct VideoFrame {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    double time = 0;   ///< presentation time in seconds since playback started (rises across loops)
};

class VideoDecoder {
public:
    static constexpr int kQueuedFrames = 3;
    /// Largest picture accepted, pixels per side.
    static constexpr int kMaxSide = 4096;

    /// Opens `path` and starts decoding at once.
    VideoDecoder(std::string path, bool loop);
    /// Stops the worker and frees everything.
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Takes the latest queued frame whose time is at or before `playTime` into `out` (its old
    /// buffer goes back to the decoder); older queued frames are skipped. False when no frame
    /// is due yet.
    bool Take(double playTime, VideoFrame& out);
    /// True once the decoder has stopped (end of a file not looped, or a failure) and every
    /// queued frame was taken.
    bool Finished() const;
    /// True when the decoder stopped on a failure (the log says which).
    bool Failed() const;
    /// Frames per second the file declares (0 until known or when it declares none).
    double frameRate() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
