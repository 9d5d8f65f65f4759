#pragma once
// An audio device whose output opens on a thread of its own, so that the main thread does not
// wait for the probe (tens of milliseconds on a desktop; about a tenth of a second where no
// sound card answers). The opener starts at construction; the device is "pending" until its
// answer is taken up, on the main thread, at the next call or Poll (the AudioSystem polls once
// a frame). Then every call goes to the opened device, or to the null device when the opener
// gave none.
//
// While pending:
//   - a sound played once (an effect) is dropped and Play returns 0, as a device with no free
//     channel would. Effects are short, and nothing the game plays at start comes before the
//     first input (button clicks, the gift chime), which the device beats by far;
//   - a looping sound (music, ambience) is kept with its latest volume and starts from its
//     beginning when the device is ready; the id Play returned stays valid for Stop/SetVolume;
//   - the master volume and the paused state are kept and applied when the device is ready.
// isNull() is true until a device that plays has been taken up. Destroying a pending device
// waits for the opener to finish (it cannot be interrupted), then frees what it opened on the
// destroying thread. Main thread only; the opener runs on the worker and must not touch
// anything the main thread uses.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class BackgroundAudioDevice final : public AudioDevice {
public:
    /// Opens the output; runs once on the worker thread. nullptr means no output.
    using Opener = std::function<std::unique_ptr<AudioDevice>()>;

    /// Starts `opener` on a thread of its own at once.
    explicit BackgroundAudioDevice(Opener opener);
    ~BackgroundAudioDevice() override;
    BackgroundAudioDevice(const BackgroundAudioDevice&) = delete;
    BackgroundAudioDevice& operator=(const BackgroundAudioDevice&) = delete;

    /// True until the opener's answer has been taken up (a call or Poll after it finished).
    bool pending() const { return device_ == nullptr; }

    bool isNull() const override { return !device_ || device_->isNull(); }
    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetMasterVolume(float volume) override;
    void SetPaused(bool paused) override;
    void StopAll() override;
    /// Takes up the opened device once the opener has finished.
    void Poll() override;

private:
    struct Loop {
        AudioClipPtr clip;
        float volume = 1;
    };
    /// The device's own id of a voice: a loop started while pending was given an id of ours.
    VoiceId Inner(VoiceId voice) const;

    std::thread worker_;
    std::atomic<bool> opened_{false};        ///< the worker has stored its answer
    std::unique_ptr<AudioDevice> answer_;    ///< written by the worker before `opened_`
    std::unique_ptr<AudioDevice> device_;    ///< null while pending
    std::unordered_map<VoiceId, Loop> pendingLoops_;
    std::unordered_map<VoiceId, VoiceId> handedOver_;   ///< our id -> the device's, for those loops
    float master_ = 1;
    bool paused_ = false;
};

}  // namespace engine
