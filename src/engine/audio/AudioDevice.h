#pragma once
// Where sound goes: the SDL2_mixer output, or a null device that plays nothing. The null device
// is used when the game runs headless or when no sound device opens (logged once); everything
// above it behaves the same, and how long a sound "plays" is measured on the scene's clock, not
// by the device, so headless runs keep the same timing. Main thread only (a device opened in
// the background opens on a thread of its own, see BackgroundAudioDevice.h).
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
    /// the output cannot be opened (the reason is logged once per process). Opens on the calling
    /// thread, which may take a while (a failed probe waits about 100 ms for SDL's device
    /// watcher to stop). Any one thread at a time; the device it gives is then main-thread only.
    static std::unique_ptr<AudioDevice> Open(bool wantSound);
    /// What a game starts with: the null device when `wantSound` is false (no thread), else a
    /// BackgroundAudioDevice that runs Open(true) on a thread of its own and plays through its
    /// answer once it is ready.
    static std::unique_ptr<AudioDevice> OpenInBackground(bool wantSound);
    /// A device that plays nothing.
    static std::unique_ptr<AudioDevice> CreateNull();

    /// True for the device that plays nothing.
    virtual bool isNull() const = 0;
    /// Starts `clip` at `volume` (0..1, clamped), looping until stopped when `loop`. Returns 0
    /// when nothing could start (no free channel, an empty or missing clip). Voice ids are
    /// unique in the process across devices.
    virtual VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    /// Stops a voice; a voice that already ended (or 0) is ignored.
    virtual void Stop(VoiceId voice) = 0;
    /// Changes the volume (0..1) of a voice still playing.
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    /// Volume applied on top of every voice (0..1), e.g. to silence the game at once.
    virtual void SetMasterVolume(float volume) = 0;
    /// Pauses or resumes every voice (the application going to the background).
    virtual void SetPaused(bool paused) = 0;
    virtual void StopAll() = 0;
    /// Called once a frame by the AudioSystem, for a device with main-thread work of its own
    /// (taking up an output opened in the background).
    virtual void Poll() {}

protected:
    /// A voice id never given before in this process by any device, so that a voice of one
    /// device never names a voice of another (a device can hand its voices over to the next).
    static VoiceId NewVoiceId();
};

}  // namespace engine
