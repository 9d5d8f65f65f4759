#pragma once
// Math types used across the engine and the game: GLM vectors and quaternions, plus the
// conventions of our frames. Angles at API boundaries are degrees; Euler angles are applied
// Z first, then X, then Y (so a rotation (x, y, z) is Ry * Rx * Rz).
#include <glm/glm.hpp>                  // vec2/3/4, mat4
#include <glm/gtc/quaternion.hpp>       // quat

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour, each channel 0..1 (not premultiplied).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    /// From 0..255 channels.
    static constexpr Color Bytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    /// From a 0xRRGGBB value, opaque.
    static constexpr Color Hex(unsigned rgb) {
        return Bytes(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

/// π, and the factors between degrees and radians (angles at our APIs are degrees; the
/// libraries below take radians).
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;
/// Radians of `degrees`.
constexpr float Rad(float degrees) { return degrees * kDegToRad; }
inline Vec3 Rad(const Vec3& degrees) { return degrees * kDegToRad; }
/// Degrees of `radians`.
constexpr float Deg(float radians) { return radians * kRadToDeg; }
inline Vec3 Deg(const Vec3& radians) { return radians * kRadToDeg; }

/// Quaternion from Euler angles in degrees, applied Z, then X, then Y.
Quat EulerDegrees(const Vec3& degrees);
/// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of EulerDegrees.
Vec3 ToEulerDegrees(const Quat& q);

}  // namespace engine
