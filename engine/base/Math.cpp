#include "engine/base/Math.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

Quaternion EulerToQuaternion(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * Mathf::Deg2Rad, Vector3(1.0f, 0.0f, 0.0f));
    const Quaternion qy = glm::angleAxis(degrees.y * Mathf::Deg2Rad, Vector3(0.0f, 1.0f, 0.0f));
    const Quaternion qz = glm::angleAxis(degrees.z * Mathf::Deg2Rad, Vector3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    if (r >= 360.0f)
        r -= 360.0f;
    return r;
}
} // namespace

Vector3 QuaternionToEuler(const Quaternion& q) {
    // Decomposition of R = Ry * Rx * Rz.
    const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    Vector3 e;
    if (std::fabs(sinX) >= 0.9999f) {
        e.x = std::copysign(90.0f, sinX);
        e.y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
        e.z = 0.0f;
    } else {
        e.x = std::asin(sinX) * Mathf::Rad2Deg;
        e.y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
        e.z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
    }
    return {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
}

Quaternion RotationZ(float degrees) { return glm::angleAxis(degrees * Mathf::Deg2Rad, Vector3(0.0f, 0.0f, 1.0f)); }

} // namespace engine
