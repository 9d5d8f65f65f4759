#pragma once
// A sound held in memory: mono float PCM samples in -1..1 at a sample rate (44.1 kHz for the
// game's synthesized sounds). Immutable once made and shared between sources through
// AudioClipPtr; the audio device converts it to its own format on first play. The samples may
// be still in the making on another thread (a sound bank synthesizes in the background): the
// length is known at once and samples() waits for them. Any thread may create one; playing is
// main-thread business.
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// The rate the game's synthesized sounds are made at, in samples per second.
    static constexpr int kDefaultSampleRate = 44100;

    /// `samples` mono, -1..1; `sampleRate` in samples per second (asserted > 0).
    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultSampleRate);
    /// A clip of `frames` samples that `samples` will deliver (made elsewhere, e.g. on a worker
    /// thread); they must number exactly `frames` (asserted when they arrive).
    AudioClip(std::string name, std::size_t frames, std::shared_future<std::vector<float>> samples,
              int sampleRate = kDefaultSampleRate);

    const std::string& name() const { return name_; }
    /// The samples; waits for them while they are still being made.
    const std::vector<float>& samples() const;
    /// Number of samples, known before they are made.
    std::size_t frames() const { return frames_; }
    int sampleRate() const { return sampleRate_; }
    /// Length in seconds.
    double length() const { return double(frames_) / sampleRate_; }
    /// A number unique to this clip in the process, so devices can cache their conversions.
    std::uint64_t id() const { return id_; }

private:
    std::string name_;
    std::vector<float> samples_;
    std::shared_future<std::vector<float>> pending_;   ///< valid for samples made elsewhere
    std::size_t frames_;
    int sampleRate_;
    std::uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
