#pragma once
// The scene's sound output: owns the audio device (real or null) so that AudioSource components
// find it through Scene::GetSystem<AudioSystem>(). A scene without one plays nothing, with the
// same timing. Added by the scene builder. Gives the device its Poll at the start of every
// frame. Main thread only.
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"   // SceneSystem

namespace engine {

class AudioSystem : public SceneSystem {
public:
    /// Takes the device; a null pointer means the null device.
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;

    /// A system with the SDL2_mixer device when `wantSound`, opened in the background (see
    /// BackgroundAudioDevice.h; the null device when no output opens), else with the null
    /// device and no thread. `wantSound` is false for headless runs.
    static std::unique_ptr<AudioSystem> Create(bool wantSound);

    AudioDevice& device() { return *device_; }

    /// Volume over every sound, 0..1 (1 by default).
    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    void PollInput(Scene&) override { device_->Poll(); }

private:
    std::unique_ptr<AudioDevice> device_;
    float masterVolume_ = 1;
};

}  // namespace engine
