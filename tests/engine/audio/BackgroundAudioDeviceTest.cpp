/*
 * Pins down how BackgroundAudioDevice stands in for an output that is still opening on another
 * thread. Calls made meanwhile return at once: loops and settings are kept, effects are dropped.
 * Poll takes up the opened device and hands over what was kept, and later calls go straight
 * through. The first two tests hold the opener on a promise, so they decide how long the pending
 * state lasts; the last one lets a scene's frames do the polling.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/BackgroundAudioDevice.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

AudioClipPtr Clip(const char* name) {
    return std::make_shared<const AudioClip>(name, std::vector<float>(4410, 0.25f));
}

// Joins the parts with single spaces; gap is empty only before the first part. Numbers print in
// the stream's default form, so 0.75f becomes "0.75" and 1.0f becomes "1", which the expected
// strings below rely on.
template <typename... Parts>
std::string Line(const Parts&... parts) {
    std::ostringstream out;
    const char* gap = "";
    ((out << gap << parts, gap = " "), ...);
    return out.str();
}

// What reached the opened device, and where it was freed.
struct Record {
    std::vector<std::string> calls;
    bool destroyed = false;
    std::thread::id destroyedOn;
};

class RecordingDevice final : public AudioDevice {
public:
    explicit RecordingDevice(Record& record) : record_(record) {}
    ~RecordingDevice() override {
        // Written to the Record because the device itself is gone by the time the test looks.
        record_.destroyed = true;
        record_.destroyedOn = std::this_thread::get_id();
    }
    bool isNull() const override { return false; }
    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override {
        // The test expects this id to differ from the early one given for the same loop, so that a
        // missing translation between the two shows up.
        const VoiceId voice = NewVoiceId();
        record_.calls.push_back(Line("play", clip->name(), volume, loop ? "loop" : "once", "->", voice));
        return voice;
    }
    void Stop(VoiceId voice) override { record_.calls.push_back(Line("stop", voice)); }
    void SetVolume(VoiceId voice, float volume) override { record_.calls.push_back(Line("volume", voice, volume)); }
    void SetMasterVolume(float volume) override { record_.calls.push_back(Line("master", volume)); }
    void SetPaused(bool paused) override { record_.calls.push_back(Line("paused", paused ? "true" : "false")); }
    void StopAll() override { record_.calls.push_back("stop all"); }

private:
    // Not owned: the Record must outlive the device, so the tests declare it first.
    Record& record_;
};

// An opener that waits for the test's go, then gives a recording device (or none).
BackgroundAudioDevice::Opener GatedOpener(std::shared_future<void> go, Record* record) {
    // The shared future is copied into the opener, so the opener keeps its own handle on the
    // promise's state. A null record stands for an output that fails to open.
    return [go, record]() -> std::unique_ptr<AudioDevice> {
        go.wait();
        if (!record) return nullptr;
        return std::make_unique<RecordingDevice>(*record);
    };
}

// Polls on the calling thread, as a frame would, and gives up after ten seconds so that a lost
// handover fails the test instead of hanging it.
bool PollUntilReady(BackgroundAudioDevice& device) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device.pending() && std::chrono::steady_clock::now() < giveUp) {
        device.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !device.pending();
}

}  // namespace

TEST(BackgroundAudioDevice, WhilePendingKeepsLoopsAndSettingsForTheOpenedDeviceAndDropsEffects) {
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "the output opens" : "no output");
        Record record;
        std::promise<void> go;
        BackgroundAudioDevice device(GatedOpener(go.get_future().share(), opens ? &record : nullptr));
        EXPECT_TRUE(device.pending());
        EXPECT_TRUE(device.isNull()) << "nothing is heard before the output opens";

        EXPECT_EQ(device.Play(Clip("click"), 1.0f, false), 0u) << "an effect played early is dropped";
        const VoiceId music = device.Play(Clip("music"), 0.5f, true);
        const VoiceId wind = device.Play(Clip("wind"), 0.5f, true);
        EXPECT_NE(music, 0u);
        EXPECT_NE(wind, music);
        // Stopped before the output opens, so wind must leave no trace in the recorded calls.
        device.Stop(wind);
        device.SetVolume(music, 0.25f);
        device.SetMasterVolume(0.75f);
        device.SetPaused(true);
        // The opener is still held here, so this Poll must return without waiting for it.
        device.Poll();
        EXPECT_TRUE(device.pending()) << "still opening";

        // Use no ASSERT above this line: returning early would destroy the device while its opener
        // still waits for go, and the destructor would wait with it.
        go.set_value();
        ASSERT_TRUE(PollUntilReady(device));
        if (!opens) {
            EXPECT_TRUE(device.isNull());
            EXPECT_NE(device.Play(Clip("click"), 1.0f, false), 0u) << "the null device takes over";
            device.Stop(music);
            continue;
        }
        EXPECT_FALSE(device.isNull());
        // The master volume, music and the pause make three. The click and wind are absent, and
        // music's change from 0.5 to 0.25 is folded into its play call.
        ASSERT_EQ(record.calls.size(), 3u);
        EXPECT_EQ(record.calls[0], "master 0.75");
        EXPECT_EQ(record.calls[1].rfind("play music 0.25 loop -> ", 0), 0u) << record.calls[1];
        EXPECT_EQ(record.calls[2], "paused true") << "paused after the loop starts, so it is paused too";

        // The loop's early id reaches the device's own voice.
        const std::string theirs = record.calls[1].substr(record.calls[1].rfind(' ') + 1);
        // The recorded line ends in the opened device's own id, cut out here after the last space.
        // The caller still holds the early id, so later calls have to be translated.
        EXPECT_NE(theirs, std::to_string(music));
        device.SetVolume(music, 1.0f);
        device.Stop(music);
        EXPECT_EQ(record.calls[3], "volume " + theirs + " 1");
        EXPECT_EQ(record.calls[4], "stop " + theirs);
        const VoiceId later = device.Play(Clip("click"), 1.0f, false);
        // A voice started after the handover carries the device's own id, with no translation.
        EXPECT_EQ(record.calls[5], Line("play click 1 once ->", later)) << "then every call goes through";
    }
}

TEST(BackgroundAudioDevice, DestroyedWhileOpeningWaitsForTheOpenerAndFreesItsDeviceOnTheCallingThread) {
    Record record;
    std::promise<void> go;
    // Declared outside the block so that it can be joined after the device's destructor has run.
    std::thread release;
    {
        BackgroundAudioDevice device(GatedOpener(go.get_future().share(), &record));
        device.Play(Clip("music"), 1.0f, true);
        // The main thread will be waiting in the destructor, so another thread has to release the
        // opener. The 20 ms delay lets the destructor begin first.
        release = std::thread([&go] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            go.set_value();
        });
    }   // quit while the open still runs
    release.join();
    EXPECT_TRUE(record.destroyed) << "the opened device is freed, not leaked";
    EXPECT_EQ(record.destroyedOn, std::this_thread::get_id());
    EXPECT_TRUE(record.calls.empty()) << "a device opened after quit plays nothing";
}

TEST(BackgroundAudioDevice, AudioSystemOpensTheMixerOnAThreadAndTakesItUpInAFrame) {
    // SDL's dummy driver runs the real path without a sound card. The variable is removed once
    // the worker is done with it.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Scene scene;
    AudioSystem& audio = scene.AddSystem(AudioSystem::Create(true));
    // The cast shows that asking for real output gives the background device and not a mixer
    // opened on this thread.
    auto* device = dynamic_cast<BackgroundAudioDevice*>(&audio.device());
    ASSERT_NE(device, nullptr);
    // No direct Poll here: RunFrame has to reach it through the AudioSystem. The cap ends the loop
    // if that never happens.
    for (int frame = 0; frame < 10000 && device->pending(); ++frame) {
        scene.RunFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_FALSE(device->pending()) << "taken up at the start of a frame";
    EXPECT_FALSE(device->isNull());
    EXPECT_NE(device->Play(Clip("tone"), 0.5f, false), 0u);
}
