#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <limits>

namespace engine {

// The engine's vector types are glm's, with the original engine's conventions:
// left-handed, y up, z forward, angles in degrees at the API.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

namespace Vec3 {
inline Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
inline Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
inline Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
inline Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
inline Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }

/// `current` moved in a straight line toward `target` by at most `maxDistanceDelta` (a negative
/// delta moves away); `target` itself once it is that near.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
/// `current` turned toward the direction of `target` by at most `maxRadiansDelta`, its length
/// moved toward the target's by at most `maxMagnitudeDelta`. Opposite directions turn about an
/// axis at right angles to them (about up when that is one); a zero vector on either side
/// only changes the length.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta, float maxMagnitudeDelta);
} // namespace Vec3

/// Rotation helpers for the engine's convention: an object looks along its local +z, with +y up.
namespace Quat {
inline Quaternion Identity() { return {1.0f, 0.0f, 0.0f, 0.0f}; }
/// The rotation whose +z points along `forward` and whose +y lies as near `upwards` as it can.
/// A zero `forward` gives the identity; a `forward` along `upwards` keeps the turn about x only.
Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vec3::Up());
/// The angle in degrees (0..180) between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
/// `from` turned toward `to` by at most `maxDegreesDelta` (`to` once it is that near).
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
} // namespace Quat

/// Linear colour with alpha, components 0..1.
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }

    friend bool operator==(const Color&, const Color&) = default;
    friend Color operator*(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
    friend Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }

    /// Component-wise interpolation with t clamped to 0..1.
    static Color Lerp(const Color& from, const Color& to, float t) {
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
};

namespace Mathf {
constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
/// Rounds half to even, as the original engine's Round does.
inline float Round(float v) { return std::nearbyint(v); }
/// A whole float as an int, saturating at the int range; NaN gives 0. A plain cast of a value
/// outside the range is undefined, and sizes read from data can be anything.
inline int SaturateToInt(float whole) {
    if (std::isnan(whole))
        return 0;
    if (whole >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (whole < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}
inline int RoundToInt(float v) { return SaturateToInt(std::nearbyint(v)); }
inline int FloorToInt(float v) { return SaturateToInt(std::floor(v)); }
inline int CeilToInt(float v) { return SaturateToInt(std::ceil(v)); }
inline bool Approximately(float a, float b) {
    const float m = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * m, 1.1920929e-7f * 8.0f);
}
} // namespace Mathf

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (the original engine's order).
Quaternion EulerToQuaternion(const Vector3& degrees);
/// Euler angles in degrees (each in 0..360) of a rotation.
Vector3 QuaternionToEuler(const Quaternion& q);
/// Rotation of `degrees` about the z axis.
Quaternion RotationZ(float degrees);

} // namespace engine
