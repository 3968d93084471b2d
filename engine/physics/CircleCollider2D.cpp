/*
 * Answers point, bounds and ray queries for a circle by reducing each to a world-space centre and
 * radius. Both are derived from the transform on every call, so nothing here can go stale when the
 * object moves. WorldBounds and ShapeKey feed the box test in Physics2D, while OverlapPoint and
 * IntersectRay decide exactly.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/data/FieldCodec.h"
#include "engine/physics/Physics2D.h"
#include "engine/runtime/Transform.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

ENGINE_REGISTER(CircleCollider2D) { type.Field("radius", &CircleCollider2D::radius); }

CircleCollider2D::CircleCollider2D() = default;
CircleCollider2D::~CircleCollider2D() = default;

Vector2 CircleCollider2D::WorldCenter() const {
    const Vector3 c = transform().TransformPoint({offset.x, offset.y, 0.0f});
    return {c.x, c.y};
}

float CircleCollider2D::WorldRadius() const {
    const Vector3 s = transform().lossyScale();
    // The absolute values keep the result non-negative under a mirrored scale: radius 0.5 with
    // scale (-2, 1) gives 1.
    return std::fabs(radius) * std::fmax(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(const Vector2& point) const {
    const Vector2 d = point - WorldCenter();
    const float r = WorldRadius();
    return glm::dot(d, d) <= r * r;
}

void CircleCollider2D::WorldBounds(Vector2& low, Vector2& high) const {
    const Vector2 center = WorldCenter();
    const float r = WorldRadius();
    // The margin grows with the coordinates because float spacing does; the constant keeps it
    // above zero for a tiny circle at the origin.
    const Vector2 margin = (glm::abs(center) + r) * 1e-4f + 1e-6f;
    low = center - r - margin;
    high = center + r + margin;
}

Vector4 CircleCollider2D::ShapeKey() const { return {offset.x, offset.y, radius, 0.0f}; }

bool CircleCollider2D::IntersectRay(const Vector2& origin, const Vector2& direction, float maxDistance,
                                    RaycastHit2D& hit) const {
    const Vector2 center = WorldCenter();
    const float r = WorldRadius();
    const Vector2 m = origin - center;
    const float c = glm::dot(m, m) - r * r;
    if (c <= 0.0f) {
        hit.point = origin;
        hit.normal = -direction;
        hit.distance = 0.0f;
        return true;
    }
    const float b = glm::dot(m, direction);
    const float disc = b * b - c;
    // The origin is outside here, so b > 0 means the ray points away and a negative disc means it
    // passes beside. From (-3, 0) along (1, 0) at a unit circle on the origin: c = 8, b = -3, disc
    // = 1, t = 2.
    if (b > 0.0f || disc < 0.0f)
        return false;
    const float t = -b - std::sqrt(disc);
    if (t > maxDistance)
        return false;
    hit.point = origin + direction * t;
    hit.normal = glm::normalize(hit.point - center);
    hit.distance = t;
    return true;
}

} // namespace engine
