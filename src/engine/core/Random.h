#pragma once
// A seedable random source (xoshiro256**, our own, so that a seed gives the same run on every
// platform and standard library). Ranges are closed: Range(a, b) may return a and may return b.
// One instance per user; not thread-safe.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    /// An integer from a to b, both included. Range(b, a) with b > a swaps them.
    int Range(int a, int b);
    /// A real from a to b, both included.
    float Range(float a, float b);
    /// A real from 0 to 1, both included.
    float Value();
    /// 64 raw random bits.
    std::uint64_t Next();
    /// A hash of the generator's state, for determinism checks.
    std::uint64_t StateHash() const;

private:
    std::uint64_t s_[4] = {};
};

}  // namespace engine
