/*
 * Times the main clip on the scene's clock and only mirrors it to the device, so playing_ and the
 * start time, not the voice, decide whether it still plays. Play records the loop flag and length,
 * which keeps a later SetClip or SetLoop from changing the timing of a running clip. One-shots are
 * handed to the device and not tracked.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace engine {

AudioDevice* AudioSource::Device() const {
    AudioSystem* system = scene().GetSystem<AudioSystem>();
    return system ? &system->device() : nullptr;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioDevice* device = Device(); device && isPlaying()) device->SetVolume(voice_, EffectiveVolume());
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (AudioDevice* device = Device(); device && isPlaying()) device->SetVolume(voice_, EffectiveVolume());
}

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    Stop();
    playing_ = true;
    playingLoop_ = loop_;
    playingLength_ = clip_->length();
    startedAt_ = time().realtimeSinceStartup();
    if (AudioDevice* device = Device()) voice_ = device->Play(clip_, EffectiveVolume(), loop_);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (AudioDevice* device = Device()) device->Stop(voice_);
    voice_ = 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    // The voice id is dropped, so a later Stop, SetVolume or SetMute cannot reach the one-shot.
    if (AudioDevice* device = Device())
        device->Play(clip, std::clamp(EffectiveVolume() * volumeScale, 0.0f, 1.0f), false);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    // A microsecond of slack, so that a clip of exactly N frames ends after N fixed steps
    // despite rounding in the summed frame times.
    constexpr double kSlack = 1e-6;
    // A 0.5 s clip ends after 30 steps of 1/60 s even if their sum falls just short of 0.5.
    return playingLoop_ || time().realtimeSinceStartup() + kSlack < startedAt_ + playingLength_;
}

}  // namespace engine
