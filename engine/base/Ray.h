#pragma once

#include "engine/base/Math.h"

#include <glm/geometric.hpp>

namespace engine {

/// A half-line from `origin` along `direction`. The constructor normalises the direction,
/// as the original engine's does (a zero direction stays zero).
struct Ray {
    Vector3 origin{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const Vector3& from, const Vector3& dir) : origin(from), direction(Normalized(dir)) {}

    /// The point `distance` units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

private:
    static Vector3 Normalized(const Vector3& v) {
        const float len = glm::length(v);
        return len > 1e-5f ? v / len : Vector3(0.0f, 0.0f, 0.0f);
    }
};

} // namespace engine
