#include "engine/core/Math.h"

#include <cmath>

namespace engine {

namespace {

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod of a value just below 0 can round back up to exactly 360
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

Quat EulerDegrees(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(const Quat& q) {
    // With M = Ry * Rx * Rz the matrix entries are (row, column):
    //   m12 = -sin x, m10 = cos x sin z, m11 = cos x cos z, m02 = sin y cos x, m22 = cos y cos x.
    // glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    float x, y, z;
    if (std::fabs(m12) < 0.999999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock (x = ±90°): only y ± z is defined; put all of it into y.
        x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
