#include "engine/core/Random.h"

#include <utility>

namespace engine {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
    // splitmix64 spreads any seed (0 included) over the whole state, never all zeros
    std::uint64_t x = seed;
    for (auto& s : s_) s = SplitMix64(x);
}

std::uint64_t Random::Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int a, int b) {
    if (a > b) std::swap(a, b);
    const std::uint64_t span = std::uint64_t(std::int64_t(b) - std::int64_t(a)) + 1;
    // Rejection keeps every value equally likely: draw below the largest multiple of span.
    const std::uint64_t limit = ~std::uint64_t(0) - (~std::uint64_t(0) % span);
    std::uint64_t r;
    do r = Next(); while (r >= limit);
    return int(std::int64_t(a) + std::int64_t(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable, like the closed range
    // the game's rules are written against.
    constexpr double kSteps = double((1u << 24) - 1);
    return float(double(Next() >> 40) / kSteps);
}

float Random::Range(float a, float b) {
    if (a > b) std::swap(a, b);
    const float v = a + (b - a) * Value();
    // rounding must not leave the closed range
    return v < a ? a : (v > b ? b : v);
}

std::uint64_t Random::StateHash() const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint64_t s : s_) {
        for (int i = 0; i < 8; ++i) {
            h ^= (s >> (8 * i)) & 0xff;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

}  // namespace engine
