#pragma once
// A sound held in memory: mono float PCM samples in -1..1 at a sample rate (44.1 kHz for the
// game's synthesized sounds). Immutable once made and shared between sources through
// AudioClipPtr; the audio device converts it to its own format on first play. Any thread may
// create one; playing is main-thread business.
#include <cstdint>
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

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    /// Length in seconds.
    double length() const { return double(samples_.size()) / sampleRate_; }
    /// A number unique to this clip in the process, so devices can cache their conversions.
    std::uint64_t id() const { return id_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    std::uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
