/*
 * Builds clips either from finished samples or from a future of them, a valid pending_ marking the
 * second kind, whose samples_ stays empty.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cassert>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextClipId{1};
}

// frames_ counts the member samples_, not the moved-from parameter, and so must stay declared
// after it.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), frames_(samples_.size()), sampleRate_(sampleRate),
      id_(nextClipId++) {
    assert(sampleRate > 0 && "an audio clip needs a positive sample rate");
}

AudioClip::AudioClip(std::string name, std::size_t frames, std::shared_future<std::vector<float>> samples,
                     int sampleRate)
    : name_(std::move(name)), pending_(std::move(samples)), frames_(frames), sampleRate_(sampleRate),
      id_(nextClipId++) {
    assert(sampleRate > 0 && "an audio clip needs a positive sample rate");
    assert(pending_.valid() && "a clip made elsewhere needs the future of its samples");
}

const std::vector<float>& AudioClip::samples() const {
    if (!pending_.valid()) return samples_;
    // get blocks until the samples are ready, may be called again, and refers to the stored vector
    // without copying it.
    const std::vector<float>& made = pending_.get();
    assert(made.size() == frames_ && "a clip's samples must number the frames it was announced with");
    return made;
}

}  // namespace engine
