/*
 * Tests a world ray against an oriented box by taking the ray into local space, where the box is
 * axis-aligned, and carrying the hit normal back to the world. `hit` is written only on success.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/base/BoxRaycast.h"
#include "engine/data/FieldCodec.h"
#include "engine/physics/Physics.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <utility>

namespace engine {

ENGINE_REGISTER(BoxCollider) { type.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size); }

BoxCollider::BoxCollider() = default;
BoxCollider::~BoxCollider() = default;

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 o, d;
    glm::mat3 normalToWorld;
    if (!RayToLocal(ray, o, d, normalToWorld))
        return false;
    o -= center;
    // The absolute value lets a negative size act like a positive one: -2 gives a half extent of
    // 1.
    const Vector3 half = glm::abs(size) * 0.5f;
    if (std::fabs(o.x) < half.x && std::fabs(o.y) < half.y && std::fabs(o.z) < half.z)
        return false; // starts inside
    float tNear = 0.0f;
    int entryAxis = -1;
    if (!RayEntersBox<3>(o, d, half, maxDistance, tNear, entryAxis))
        return false;
    Vector3 localNormal{0.0f, 0.0f, 0.0f};
    // The normal faces against the ray: entering along +x gives -1 on x.
    localNormal[entryAxis] = d[entryAxis] > 0.0f ? -1.0f : 1.0f;
    hit.point = ray.GetPoint(tNear);
    hit.normal = glm::normalize(normalToWorld * localNormal);
    hit.distance = tNear;
    return true;
}

} // namespace engine
