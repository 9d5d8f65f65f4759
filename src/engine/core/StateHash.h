#pragma once
// StateHash: a 64-bit FNV-1a hash fed with integers, reals and texts, for determinism checks:
// two runs with the same seed and inputs must feed the same values and so give the same hash.
// Reals are hashed by their bit patterns (with -0 folded into +0), so "the same" means
// bit-for-bit. HashScene feeds a whole scene's objects in creation order. A plain value type.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Scene;

class StateHash {
public:
    StateHash& Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    StateHash& Add(std::int64_t v) { return Add(std::uint64_t(v)); }
    StateHash& Add(int v) { return Add(std::uint64_t(std::int64_t(v))); }
    StateHash& Add(bool v) { return Add(std::uint64_t(v ? 1 : 0)); }
    StateHash& Add(float v) { return Add(std::uint64_t(std::bit_cast<std::uint32_t>(v == 0.0f ? 0.0f : v))); }
    StateHash& Add(double v) { return Add(std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v)); }
    /// The text's length, then its bytes, so ("ab", "c") and ("a", "bc") differ.
    StateHash& Add(std::string_view s) {
        Add(std::uint64_t(s.size()));
        for (char c : s) Byte(std::uint8_t(c));
        return *this;
    }
    StateHash& Add(const char* s) { return Add(std::string_view(s)); }
    StateHash& Add(const Vec3& v) { return Add(v.x).Add(v.y).Add(v.z); }
    StateHash& Add(const Quat& q) { return Add(q.w).Add(q.x).Add(q.y).Add(q.z); }

    std::uint64_t value() const { return h_; }

private:
    void Byte(std::uint8_t b) {
        h_ ^= b;
        h_ *= 0x100000001b3ull;
    }
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

/// Feeds every live object of `scene` (creation order): name, tag, layer, active flags, local
/// position, rotation and scale, component count; then the game clock, frame count and the
/// scene's random state.
void HashScene(const Scene& scene, StateHash& hash);

}  // namespace engine
