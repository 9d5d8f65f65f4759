#pragma once
// VideoPlayer: plays the picture stream of a local video file into a UI picture at the video's
// own rate, in real time (so a paused game's menu video still plays). Decoding runs on a worker
// thread (VideoDecoder); each frame the player shows the newest decoded frame that is due,
// which costs a buffer swap on the main thread. Sound is muted: it is never decoded.
//
// The picture goes to `target` (default: the UiTexture on the player's object, when there is
// one) through the scene's RenderSystem picture store. A broken file ends playback with a log
// line; nothing else happens. Deactivating or destroying the object stops playback.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

class UiTexture;

class VideoPlayer : public Component {
public:
    ~VideoPlayer() override;

    /// Start over at the end of the file (default) or stop there.
    bool isLooping = true;

    /// The local file to play; takes effect at the next Play.
    void SetSource(std::string path) { source_ = std::move(path); }
    const std::string& source() const { return source_; }
    /// Where frames are shown; nullptr: the UiTexture on this object.
    void SetTarget(UiTexture* target) { target_ = target; }

    /// Plays `source` from its start (restarting when playing). On an inactive object playback
    /// starts when the object becomes active. Refused with a log line without a source.
    void Play();
    /// Stops playback (or a playback waiting for activation) and frees the decoder; the last
    /// frame stays in the picture.
    void Stop();
    bool isPlaying() const { return decoder_ != nullptr; }
    /// Play was called on the inactive object and waits for it to become active.
    bool playPending() const { return playPending_; }

    /// Frames shown since the last Play.
    std::uint64_t framesShown() const { return framesShown_; }
    /// The picture frames are shown in (nullptr before the first frame).
    const TexturePtr& picture() const { return picture_; }
    /// Its id in the renderer's picture store (0 when there is no RenderSystem or no frame yet).
    std::uint32_t pictureId() const { return pictureId_; }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override;

private:
    void Show(VideoFrame& frame);
    void Begin();

    std::string source_;
    UiTexture* target_ = nullptr;
    std::unique_ptr<VideoDecoder> decoder_;
    VideoFrame frame_;          ///< the frame taken last; its buffer cycles with the decoder's
    TexturePtr picture_;
    std::uint32_t pictureId_ = 0;
    double playTime_ = 0;       ///< real seconds since Play
    std::uint64_t framesShown_ = 0;
    bool playPending_ = false;
};

}  // namespace engine
