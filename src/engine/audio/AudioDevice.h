#pragma once
// Where sound goes: the SDL2_mixer output, or a null device that plays nothing. The null device
// is used when the game runs headless or when no sound device opens (logged once); everything
// above it behaves the same, and how long a sound "plays" is measured on the scene's clock, not
// by the device, so headless runs keep the same timing. Main thread only.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

/// One playing sound on a device; 0 is "none".
using VoiceId = std::uint64_t;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// The SDL2_mixer device when `wantSound`, or the null device when `wantSound` is false or
    /// the output cannot be opened (the reason is logged once per process).
    static std::unique_ptr<AudioDevice> Open(bool wantSound);
    /// A device that plays nothing.
    static std::unique_ptr<AudioDevice> CreateNull();

    /// True for the device that plays nothing.
    virtual bool isNull() const = 0;
    /// Starts `clip` at `volume` (0..1, clamped), looping until stopped when `loop`. Returns 0
    /// when nothing could start (no free channel, an empty clip).
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    /// Stops a voice; a voice that already ended (or 0) is ignored.
    virtual void Stop(VoiceId voice) = 0;
    /// Changes the volume (0..1) of a voice still playing.
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    /// Volume applied on top of every voice (0..1), e.g. to silence the game at once.
    virtual void SetMasterVolume(float volume) = 0;
    /// Pauses or resumes every voice (the application going to the background).
    virtual void SetPaused(bool paused) = 0;
    virtual void StopAll() = 0;
};

}  // namespace engine
