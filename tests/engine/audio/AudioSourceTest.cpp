/*
 * Checks sources and devices apart. AudioSource runs in a Scene, where RunFrame moves playback on,
 * so its timing and its calls to the device can be counted without sound hardware. The AudioDevice
 * tests open a device directly and pick the driver through SDL_AUDIODRIVER. That variable belongs
 * to the whole process, so each test that sets it takes it out again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

AudioClipPtr Clip(double seconds) {
    // The length is cut to whole samples: 0.5 s gives 22050, which the first test expects to last
    // 30 frames of 1/60 s.
    return std::make_shared<const AudioClip>("tone", std::vector<float>(std::size_t(seconds * 44100), 0.25f));
}

// Counts what reaches the device, to see which calls a source makes.
class CountingDevice final : public AudioDevice {
public:
    int plays = 0, stops = 0;
    // Starts at a volume no test sets, so a value read before the first call stands out.
    float lastVolume = -1;
    bool isNull() const override { return true; }
    // The count is raised before it is returned, so the first id is 1 and 0 stays free to mean no
    // voice.
    VoiceId Play(const AudioClipPtr&, float volume, bool) override { lastVolume = volume; return VoiceId(++plays); }
    // Voice 0 is not counted, so stops holds only calls that name a real voice.
    void Stop(VoiceId voice) override { if (voice) ++stops; }
    void SetVolume(VoiceId, float volume) override { lastVolume = volume; }
    void SetMasterVolume(float) override {}
    void SetPaused(bool) override {}
    void StopAll() override {}
};

}  // namespace

TEST(AudioSource, PlaysForTheClipLengthOnTheSceneClockWithOrWithoutADevice) {
    for (bool withSystem : {true, false}) {
        Scene scene;
        if (withSystem) scene.AddSystem(AudioSystem::Create(false));
        auto& source = scene.CreateObject("Speaker").AddComponent<AudioSource>();
        source.SetClip(Clip(0.5));
        source.Play();
        int frames = 0;
        // The cap of 100 frames makes a source that never ends fail the count below instead of
        // hanging the run.
        while (source.isPlaying() && frames < 100) {
            scene.RunFrame(1.0 / 60);
            ++frames;
        }
        EXPECT_EQ(frames, 30) << (withSystem ? "null device" : "no audio system");
    }
}

TEST(AudioSource, LoopStopMuteAndDisable) {
    Scene scene;
    auto device = std::make_unique<CountingDevice>();
    // Taken before the pointer moves into the AudioSystem. The move changes the owner, not the
    // object, so the reference holds while the scene keeps the system.
    CountingDevice& counting = *device;
    scene.AddSystem(std::make_unique<AudioSystem>(std::move(device)));
    GameObject& object = scene.CreateObject("Speaker");
    auto& source = object.AddComponent<AudioSource>();
    source.SetClip(Clip(0.1));
    source.SetLoop(true);
    source.SetVolume(0.8f);
    source.Play();
    // 60 frames are one second, ten times the 0.1 s clip, so only looping can keep it playing.
    for (int f = 0; f < 60; ++f) scene.RunFrame(1.0 / 60);
    EXPECT_TRUE(source.isPlaying()) << "a loop plays until stopped";
    source.SetMute(true);
    EXPECT_EQ(counting.lastVolume, 0.0f);
    EXPECT_TRUE(source.isPlaying()) << "muted sources keep playing silently";
    source.SetMute(false);
    EXPECT_FLOAT_EQ(counting.lastVolume, 0.8f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    // Exactly one stop also shows that muting went through the volume and did not end the voice.
    EXPECT_EQ(counting.stops, 1);

    source.Play();
    object.SetActive(false);
    EXPECT_FALSE(source.isPlaying()) << "disabling stops the main clip";
    source.Play();
    EXPECT_FALSE(source.isPlaying()) << "an inactive source does not start";

    object.SetActive(true);
    // Earlier Play calls are already in the count, so only the difference is checked.
    const int before = counting.plays;
    source.PlayOneShot(Clip(0.1), 0.5f);
    EXPECT_EQ(counting.plays, before + 1);
    // The one-shot's scale multiplies the source's volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(counting.lastVolume, 0.4f);
    EXPECT_FALSE(source.isPlaying()) << "one-shots are not the main clip";
}

TEST(AudioDevice, NullWhenHeadlessOrWhenNoOutputOpens) {
    EXPECT_TRUE(AudioDevice::Open(false)->isNull());

    LogCapture log;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(AudioDevice::Open(true)->isNull());
    // Opened a second time on purpose: the count below shows that a repeated failure adds no log
    // line.
    EXPECT_TRUE(AudioDevice::Open(true)->isNull());
    EXPECT_EQ(log.Count("no sound device"), 1u) << "logged once, the game goes on";
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDevice, MixerPlaysAndStopsOnTheDummyDriver) {
    // SDL's dummy driver runs the real mixer path without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = AudioDevice::Open(true);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_FALSE(device->isNull());
    const AudioClipPtr clip = Clip(2.0);
    const VoiceId voice = device->Play(clip, 0.5f, false);
    EXPECT_NE(voice, 0u);
    const VoiceId second = device->Play(clip, 0.5f, true);   // the converted clip is reused
    EXPECT_NE(second, voice);
    device->SetVolume(voice, 1.0f);
    device->Stop(voice);
    device->Stop(voice);   // already stopped: ignored
    device->SetMasterVolume(0.5f);
    device->StopAll();
    // A clip without samples and a null clip both give id 0, the answer for nothing started.
    EXPECT_EQ(device->Play(std::make_shared<const AudioClip>("empty", std::vector<float>{}), 1.0f, false), 0u);
    EXPECT_EQ(device->Play(nullptr, 1.0f, false), 0u);
}
