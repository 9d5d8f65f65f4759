/*
 * Connects a decoder to the component callbacks and moves its pixels into a texture shown by a UI
 * element. Play starts decoding at once or leaves a flag for OnEnable; Update then advances the
 * clock, takes the due frame and passes it to Show.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiTexture.h"

namespace engine {

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Play() {
    if (source_.empty()) {
        Log::Warn("Video: no source to play");
        return;
    }
    // Has to come before the branch below, because Stop also clears playPending_.
    Stop();
    if (isActiveAndEnabled()) Begin();
    else playPending_ = true;
}

void VideoPlayer::OnEnable() {
    if (playPending_) Begin();
}

void VideoPlayer::Begin() {
    playPending_ = false;
    decoder_ = std::make_unique<VideoDecoder>(source_, isLooping);
    playTime_ = 0;
    framesShown_ = 0;
}

void VideoPlayer::Stop() {
    decoder_.reset();
    playPending_ = false;
}

void VideoPlayer::OnDestroy() {
    Stop();
    if (pictureId_)
        if (auto* renderer = scene().GetSystem<RenderSystem>()) renderer->ReleasePicture(pictureId_);
    // Cleared so that a repeated call does not release the same id twice.
    pictureId_ = 0;
}

void VideoPlayer::Update() {
    if (!decoder_) return;
    playTime_ += time().unscaledDeltaTime();
    // Finished is asked only when no frame is due, so frames still queued at the end of the file
    // get shown.
    if (decoder_->Take(playTime_, frame_)) {
        Show(frame_);
    } else if (decoder_->Finished()) {
        if (!decoder_->Failed()) Log::Info("Video: finished " + source_);
        decoder_.reset();
    }
}

void VideoPlayer::Show(VideoFrame& frame) {
    // The texture and its id are replaced only when the picture size changes; other frames reuse
    // them.
    if (!picture_ || picture_->width() != frame.width || picture_->height() != frame.height) {
        picture_ = std::make_shared<Texture>(frame.width, frame.height);
        picture_->mipmaps = false;
        if (auto* renderer = scene().GetSystem<RenderSystem>()) {
            if (pictureId_) renderer->ReleasePicture(pictureId_);
            pictureId_ = renderer->AddPicture(picture_);
        }
        UiTexture* target = target_ ? target_ : gameObject().GetComponent<UiTexture>();
        if (target) target->SetPicture(pictureId_, Vec2(frame.width, frame.height));
    }
    // The decoded buffer becomes the picture; the picture's old buffer goes back to the decoder
    // with the next frame taken.
    picture_->pixels().swap(frame.rgba);
    picture_->MarkChanged();
    ++framesShown_;
}

}  // namespace engine
