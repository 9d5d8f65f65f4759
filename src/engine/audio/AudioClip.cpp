#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cassert>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate), id_(nextClipId++) {
    assert(sampleRate > 0 && "an audio clip needs a positive sample rate");
}

}  // namespace engine
