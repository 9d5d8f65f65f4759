/*
 * Owns the device that sounds go through and makes sure there is one, putting the null device in
 * place of a null pointer so that calls need no check.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : AudioDevice::CreateNull()) {}

AudioSystem::~AudioSystem() = default;

std::unique_ptr<AudioSystem> AudioSystem::Create(bool wantSound) {
    return std::make_unique<AudioSystem>(AudioDevice::OpenInBackground(wantSound));
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    device_->SetMasterVolume(masterVolume_);
}

}  // namespace engine
