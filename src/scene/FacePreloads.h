#pragma once
// FacePreloads: when the wheel faces filled for wheels queued behind the current one
// (WheelArtLibrary::FillPendingFace) are sent to the GPU ahead of them (RenderSystem::Preload).
// Never in the frame that filled one: that frame spawned a wheel, often a run's first and busy
// enough, and reading a face and uploading it would add up in it. And one a drawn frame: frames
// left undrawn (a screen covering the run) would otherwise pile the faces up for the next frame
// drawn. A wheel drawn before its face went ahead uploads it itself, so the pacing never shows.
// A plain value type; main thread.
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/render/Texture.h"

namespace scene {

class FacePreloads {
public:
    /// A face was filled in this frame: it waits behind those filled before.
    void Filled(const engine::TexturePtr& face) {
        if (!face) return;
        waiting_.push_back(face);
        filledThisFrame_ = true;
    }

    /// Once a frame, after Filled: the face to send ahead in this frame, or nullptr. None in a
    /// frame that filled one, nor while `framesDrawn` (RenderSystem::framesDrawn) is where it
    /// stood when the last face was handed over. Faces released meanwhile are skipped.
    engine::TexturePtr Next(std::uint64_t framesDrawn) {
        const bool filled = filledThisFrame_;
        filledThisFrame_ = false;
        if (filled || (handedOver_ && framesDrawn == handedOverAt_)) return nullptr;
        while (!waiting_.empty()) {
            engine::TexturePtr face = waiting_.front().lock();
            waiting_.pop_front();
            if (!face) continue;
            handedOver_ = true;
            handedOverAt_ = framesDrawn;
            return face;
        }
        return nullptr;
    }

    /// Faces waiting to be sent ahead (released ones included until skipped).
    std::size_t waiting() const { return waiting_.size(); }

private:
    std::deque<std::weak_ptr<engine::Texture>> waiting_;   ///< oldest first; held weakly
    bool filledThisFrame_ = false;
    bool handedOver_ = false;
    std::uint64_t handedOverAt_ = 0;
};

}  // namespace scene
