/*
 * Converts between Euler angles and quaternions and moves or turns values toward a target by a
 * limited step. Both Euler conversions rely on the same Y * X * Z product, so a change to one
 * needs the matching change in the other. The step functions measure what is left and finish on
 * the target, or its direction, once that fits the step; otherwise they go a fraction of the way.
 * Angles are degrees except in Vec3::RotateTowards, which takes radians.
 */
#include "engine/base/Math.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

Quaternion EulerToQuaternion(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * Mathf::Deg2Rad, Vector3(1.0f, 0.0f, 0.0f));
    const Quaternion qy = glm::angleAxis(degrees.y * Mathf::Deg2Rad, Vector3(0.0f, 1.0f, 0.0f));
    const Quaternion qz = glm::angleAxis(degrees.z * Mathf::Deg2Rad, Vector3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative such as -1e-8
    // rounds to exactly 360 when 360 is added, which the second test turns into 0.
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
    // Near a pitch of 90 degrees, y and z turn about the same axis, so z is set to 0 and y carries
    // the whole turn. The branch starts at about 89.2 degrees and also keeps asin from a value
    // that rounding pushed past 1.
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

Vector3 Vec3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float length = glm::length(delta);
    // The zero test matters for a negative delta, which the first comparison lets through: the
    // division below would then be by zero.
    if (length <= maxDistanceDelta || length == 0.0f)
        return target;
    return current + delta * (maxDistanceDelta / length);
}

namespace {

// A unit vector at right angles to `v` (unit): up's cross product when it is not along v.
Vector3 Perpendicular(const Vector3& v) {
    Vector3 axis = glm::cross(v, Vec3::Up());
    if (glm::length(axis) < 1e-4f)
        axis = glm::cross(v, Vec3::Right());
    return glm::normalize(axis);
}

} // namespace

Vector3 Vec3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                            float maxMagnitudeDelta) {
    const float fromLength = glm::length(current);
    const float toLength = glm::length(target);
    const float length = Mathf::MoveTowards(fromLength, toLength, maxMagnitudeDelta);
    // A zero vector has no direction to turn, so the other vector's direction is used. From zero
    // toward a target of length 4 with a step of 1, the result has length 1.
    if (fromLength == 0.0f || toLength == 0.0f)
        return fromLength == 0.0f ? (toLength == 0.0f ? current : target * (length / toLength))
                                  : current * (length / fromLength);
    const Vector3 from = current / fromLength;
    const Vector3 to = target / toLength;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float cosAngle = Mathf::Clamp(glm::dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    if (angle <= maxRadiansDelta || angle == 0.0f)
        return to * length;
    // The plane of the turn: the two directions, or any through `from` when they are opposite.
    const Vector3 axis = cosAngle < -0.9999f ? Perpendicular(from) : glm::normalize(glm::cross(from, to));
    const Vector3 turned = glm::angleAxis(maxRadiansDelta, axis) * from;
    // Normalising again removes rounding error from the turn before the length is applied.
    return glm::normalize(turned) * length;
}

Quaternion Quat::LookRotation(const Vector3& forward, const Vector3& upwards) {
    const float length = glm::length(forward);
    // Written as a negated comparison so that a NaN length also gives the identity.
    if (!(length > 1e-6f))
        return Identity();
    const Vector3 z = forward / length;
    Vector3 x = glm::cross(upwards, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight along `upwards`: turn about x only, as from the identity.
        const float pitch = z.y > 0.0f ? -90.0f : 90.0f;
        // Turning -90 degrees about x takes +z to +y, and +90 takes it to -y.
        return glm::angleAxis(pitch * Mathf::Deg2Rad, Vec3::Right());
    }
    x = glm::normalize(x);
    // z and x are perpendicular unit vectors, so y needs no normalising. Forward (0, 0, 1) with up
    // (0, 1, 0) gives x (1, 0, 0) and y (0, 1, 0), the identity.
    const Vector3 y = glm::cross(z, x);
    glm::mat3 m;
    m[0] = x;
    m[1] = y;
    m[2] = z;
    return glm::normalize(glm::quat_cast(m));
}

float Quat::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle, so the result is doubled; differences under about 0.16 degrees count as 0.
    const float d = std::fmin(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quat::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || angle <= maxDegreesDelta)
        return to;
    // The angle is not zero here. With 90 degrees left and a step of 30, slerp goes one third of
    // the way; a negative step is raised to 0 and stays at from.
    return glm::slerp(from, to, std::fmax(maxDegreesDelta, 0.0f) / angle);
}

Quaternion RotationZ(float degrees) { return glm::angleAxis(degrees * Mathf::Deg2Rad, Vector3(0.0f, 0.0f, 1.0f)); }

} // namespace engine
