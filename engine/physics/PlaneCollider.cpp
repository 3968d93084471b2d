/*
 * Moves a world ray into the collider's local space and tests it there against the one-sided
 * rectangle at y = 0.
 */
#include "engine/physics/PlaneCollider.h"

#include "engine/data/FieldCodec.h"
#include "engine/physics/Physics.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

ENGINE_REGISTER(PlaneCollider) { type.Field("center", &PlaneCollider::center).Field("size", &PlaneCollider::size); }

PlaneCollider::PlaneCollider() = default;
PlaneCollider::~PlaneCollider() = default;

bool PlaneCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 o, d;
    glm::mat3 normalToWorld;
    if (!RayToLocal(ray, o, d, normalToWorld))
        return false;
    o -= center;
    // In local space the front side is y > 0 (a mirrored transform mirrors the normal too).
    if (!(o.y > 0.0f) || !(d.y < 0.0f))
        return false;
    // Positive, since o.y > 0 and d.y < 0: from y = 5 with d.y = -0.5, t is 10. The same t is used
    // on the world ray below, so d must not be rescaled here.
    const float t = -o.y / d.y;
    if (t > maxDistance)
        return false;
    const Vector3 local = o + d * t;
    if (std::fabs(local.x) > std::fabs(size.x) * 0.5f || std::fabs(local.z) > std::fabs(size.y) * 0.5f)
        return false;
    hit.point = ray.GetPoint(t);
    hit.normal = glm::normalize(normalToWorld * Vector3(0.0f, 1.0f, 0.0f));
    hit.distance = t;
    return true;
}

} // namespace engine
