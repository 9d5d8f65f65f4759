/*
 * Plays clips through SDL2_mixer, or silently when no output can be had. Open brings up SDL audio,
 * then the mixer, and a failure on the way ends in the null device. On a working output, Play
 * converts a clip on first use, starts it on a free channel and hands back a fresh voice id; later
 * calls find the channel again by that id, so the id of a sound that has ended matches nothing.
 * Volumes are kept per voice without the master factor, which is multiplied in when a channel's
 * volume is set.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/BackgroundAudioDevice.h"
#include "engine/audio/MixerLibrary.h"   // SDL2_mixer, opened on first use
#include "engine/core/Log.h"
#include "engine/core/StartupTimeline.h"
#include "engine/core/SubsystemLock.h"   // the output opens on a thread of its own

namespace engine {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

class NullAudioDevice final : public AudioDevice {
public:
    bool isNull() const override { return true; }
    // An id is given although nothing sounds, so callers see the same result as on a real output;
    // an empty clip still gives 0.
    VoiceId Play(const AudioClipPtr& clip, float, bool) override {
        return !clip || clip->frames() == 0 ? 0 : NewVoiceId();   // never waits for samples in the making
    }
    void Stop(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    void SetMasterVolume(float) override {}
    void SetPaused(bool) override {}
    void StopAll() override {}
};

constexpr int kChannels = 32;
constexpr int kOutputRate = 44100;
constexpr int kChunkSamples = 512;   // about 12 ms: short enough that a throw sounds on its frame

class MixerAudioDevice final : public AudioDevice {
public:
    MixerAudioDevice(const MixerLibrary& mix, int rate, Uint16 format, int channels)
        : mix_(mix), rate_(rate), format_(format), channels_(channels), channelVoice_(kChannels, 0) {}

    ~MixerAudioDevice() override {
        // Order matters: channels stop before the chunks they read are freed, chunks go while the
        // mixer is still open, and SDL's audio goes last, under the lock that Open also takes.
        mix_.HaltChannel(-1);
        for (auto& [id, chunk] : chunks_) mix_.FreeChunk(chunk);
        mix_.CloseAudio();
        std::lock_guard lock(SubsystemLock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool isNull() const override { return false; }

    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override {
        Mix_Chunk* chunk = clip ? ChunkFor(*clip) : nullptr;
        if (!chunk) return 0;
        // The first -1 asks for any free channel, a loop count of -1 repeats without end, and the
        // last -1 sets no time limit.
        const int channel = mix_.PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
        if (channel < 0 || channel >= kChannels) {
            Log::Debug(fmt::format("Audio: no free channel for \"{}\"", clip->name()));
            return 0;
        }
        const VoiceId voice = NewVoiceId();
        channelVoice_[std::size_t(channel)] = voice;
        volumes_[voice] = Clamp01(volume);
        // A mixer channel keeps the volume of its previous sound, so each new voice sets its own.
        ApplyVolume(channel, volumes_[voice]);
        return voice;
    }

    void Stop(VoiceId voice) override {
        if (const int channel = ChannelOf(voice); channel >= 0) mix_.HaltChannel(channel);
        volumes_.erase(voice);
    }

    void SetVolume(VoiceId voice, float volume) override {
        if (const int channel = ChannelOf(voice); channel >= 0) {
            volumes_[voice] = Clamp01(volume);
            ApplyVolume(channel, volumes_[voice]);
        }
    }

    void SetMasterVolume(float volume) override {
        master_ = Clamp01(volume);
        for (int ch = 0; ch < kChannels; ++ch)
            if (const VoiceId v = channelVoice_[std::size_t(ch)]; v && mix_.Playing(ch)) ApplyVolume(ch, volumes_[v]);
    }

    void SetPaused(bool paused) override {
        if (paused) mix_.Pause(-1); else mix_.Resume(-1);
    }

    void StopAll() override {
        mix_.HaltChannel(-1);
        std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
        volumes_.clear();
    }

private:
    // The channel still playing `voice`, or -1 once it ended or another voice took the channel.
    int ChannelOf(VoiceId voice) {
        if (voice == 0) return -1;
        for (int ch = 0; ch < kChannels; ++ch)
            if (channelVoice_[std::size_t(ch)] == voice) return mix_.Playing(ch) ? ch : -1;
        return -1;
    }

    void ApplyVolume(int channel, float volume) {
        // Adding 0.5 rounds to the nearest mixer step (0 to 128): voice 0.7 under master 0.5 gives
        // 44.8, so 45 rather than the 44 of plain truncation.
        mix_.Volume(channel, int(volume * master_ * MIX_MAX_VOLUME + 0.5f));
    }

    // Converts a clip to the device's format once and keeps it for the device's life.
    Mix_Chunk* ChunkFor(const AudioClip& clip) {
        if (auto it = chunks_.find(clip.id()); it != chunks_.end()) return it->second;
        // samples() waits while the clip is still being made, so the first Play of such a clip can
        // hold up its caller.
        if (clip.samples().empty()) return nullptr;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate(), format_, Uint8(channels_), rate_) < 0) {
            Log::Warn(fmt::format("Audio: cannot convert \"{}\": {}", clip.name(), SDL_GetError()));
            return nullptr;
        }
        const int bytes = int(clip.samples().size() * sizeof(float));
        cvt.len = bytes;
        // SDL converts in place, so the buffer must hold the largest intermediate size, len times
        // len_mult. SDL_malloc pairs with the SDL_free inside Mix_FreeChunk.
        cvt.buf = static_cast<Uint8*>(SDL_malloc(std::size_t(bytes) * std::size_t(std::max(cvt.len_mult, 1))));
        if (!cvt.buf) return nullptr;
        std::memcpy(cvt.buf, clip.samples().data(), std::size_t(bytes));
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Log::Warn(fmt::format("Audio: cannot convert \"{}\": {}", clip.name(), SDL_GetError()));
            SDL_free(cvt.buf);
            return nullptr;
        }
        const int length = cvt.needed ? cvt.len_cvt : cvt.len;
        Mix_Chunk* chunk = mix_.QuickLoad_RAW(cvt.buf, Uint32(length));
        if (!chunk) {
            SDL_free(cvt.buf);
            return nullptr;
        }
        chunk->allocated = 1;   // Mix_FreeChunk releases the converted samples too
        // Keyed by id, not address, because a new clip may reuse a dead clip's address. Failures
        // are not stored, so the next Play tries again.
        chunks_[clip.id()] = chunk;
        return chunk;
    }

    const MixerLibrary& mix_;
    int rate_;
    Uint16 format_;
    int channels_;
    float master_ = 1;
    // The voice last started on each channel; it stays after the sound ends, which is why readers
    // also ask the mixer whether the channel is playing.
    std::vector<VoiceId> channelVoice_;
    std::unordered_map<VoiceId, float> volumes_;
    std::unordered_map<std::uint64_t, Mix_Chunk*> chunks_;
};

std::atomic<bool> reportedNoDevice{false};

std::unique_ptr<AudioDevice> NoDevice(const std::string& reason) {
    if (!reportedNoDevice.exchange(true)) Log::Warn(fmt::format("Audio: no sound device ({}); playing silently", reason));
    return AudioDevice::CreateNull();
}

}  // namespace

VoiceId AudioDevice::NewVoiceId() {
    // Starts at 1 because 0 means no voice. Relaxed order is enough, since only uniqueness
    // matters.
    static std::atomic<VoiceId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<AudioDevice> AudioDevice::CreateNull() { return std::make_unique<NullAudioDevice>(); }

std::unique_ptr<AudioDevice> AudioDevice::OpenInBackground(bool wantSound) {
    if (!wantSound) return CreateNull();
    return std::make_unique<BackgroundAudioDevice>([] {
        auto device = Open(true);
        // SDL kept per-thread data (its error text) for this thread, which it did not create
        // and so does not clean up after.
        SDL_TLSCleanup();
        StartupTimeline::Mark("audio");
        return device;
    });
}

std::unique_ptr<AudioDevice> AudioDevice::Open(bool wantSound) {
    if (!wantSound) return CreateNull();
    std::string missing;
    const MixerLibrary* mix = MixerLibrary::Shared(&missing);
    if (!mix) return NoDevice(missing);
    std::unique_lock lock(SubsystemLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return NoDevice(SDL_GetError());
    lock.unlock();
    if (mix->OpenAudio(kOutputRate, AUDIO_S16SYS, 2, kChunkSamples) < 0) {
        // Copied before the quit, as later SDL calls can overwrite the text that SDL_GetError
        // points to.
        std::string reason = SDL_GetError();
        // Slow where the output failed: SDL waits for its device watcher thread to stop.
        lock.lock();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        lock.unlock();
        return NoDevice(reason);
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The opened output may differ from the one requested, and ChunkFor must convert to what it
    // really is.
    mix->QuerySpec(&rate, &format, &channels);
    // Must match the size of channelVoice_, which is indexed by channel number.
    mix->AllocateChannels(kChannels);
    Log::Info(fmt::format("Audio: {} Hz, {} channels ({})", rate, channels, SDL_GetCurrentAudioDriver()));
    return std::make_unique<MixerAudioDevice>(*mix, rate, format, channels);
}

}  // namespace engine
