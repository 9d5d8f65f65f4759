/*
 * Calls other than the constructor and destructor start with Poll, so the switch from pending to
 * open happens on the calling thread, before that call is served, and at most once. Until then
 * they only edit recorded state (loops, master volume, pause), which Poll replays into the new
 * device. Afterwards they are forwarded, with ids given out while pending translated through
 * handedOver_.
 */
#include "engine/audio/BackgroundAudioDevice.h"

#include <algorithm>

namespace engine {

BackgroundAudioDevice::BackgroundAudioDevice(Opener opener) {
    // Started in the body, not the initializer list: worker_ is declared first, so a thread
    // started there could touch opened_ and answer_ before they are constructed.
    worker_ = std::thread([this, opener = std::move(opener)] {
        answer_ = opener ? opener() : nullptr;
        // The release store pairs with the acquire load in Poll: a thread that sees true also sees
        // the finished answer_.
        opened_.store(true, std::memory_order_release);
    });
}

BackgroundAudioDevice::~BackgroundAudioDevice() {
    // Not joinable once Poll has joined it; destroying a thread that is still joinable would
    // terminate the process.
    if (worker_.joinable()) worker_.join();
}

void BackgroundAudioDevice::Poll() {
    if (device_ || !opened_.load(std::memory_order_acquire)) return;
    worker_.join();
    device_ = answer_ ? std::move(answer_) : CreateNull();
    // Pause after starting the loops: a voice started later would not be paused.
    device_->SetMasterVolume(master_);
    for (auto& [ours, loop] : pendingLoops_)
        if (const VoiceId theirs = device_->Play(loop.clip, loop.volume, true)) handedOver_[ours] = theirs;
    pendingLoops_.clear();
    if (paused_) device_->SetPaused(true);
}

VoiceId BackgroundAudioDevice::Inner(VoiceId voice) const {
    const auto it = handedOver_.find(voice);
    return it == handedOver_.end() ? voice : it->second;
}

VoiceId BackgroundAudioDevice::Play(const AudioClipPtr& clip, float volume, bool loop) {
    Poll();
    if (device_) return device_->Play(clip, volume, loop);
    if (!loop || !clip || clip->frames() == 0) return 0;
    const VoiceId voice = NewVoiceId();
    pendingLoops_[voice] = {clip, std::clamp(volume, 0.0f, 1.0f)};
    return voice;
}

void BackgroundAudioDevice::Stop(VoiceId voice) {
    Poll();
    if (!device_) {
        pendingLoops_.erase(voice);
        return;
    }
    device_->Stop(Inner(voice));
    handedOver_.erase(voice);
}

void BackgroundAudioDevice::SetVolume(VoiceId voice, float volume) {
    Poll();
    if (device_) {
        device_->SetVolume(Inner(voice), volume);
    } else if (const auto it = pendingLoops_.find(voice); it != pendingLoops_.end()) {
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void BackgroundAudioDevice::SetMasterVolume(float volume) {
    Poll();
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (device_) device_->SetMasterVolume(master_);
}

void BackgroundAudioDevice::SetPaused(bool paused) {
    Poll();
    paused_ = paused;
    if (device_) device_->SetPaused(paused);
}

void BackgroundAudioDevice::StopAll() {
    Poll();
    pendingLoops_.clear();
    handedOver_.clear();
    if (device_) device_->StopAll();
}

}  // namespace engine
