/*
 * Tests a ray against the box by clipping it to three pairs of parallel planes in local space. The
 * latest entry and the earliest exit over the axes decide the hit, and the axis entered last gives
 * the face normal.
 */
#include "engine/BoxCollider.h"

#include "engine/FieldCodec.h"
#include "engine/Physics.h"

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
    // A negative size counts as its absolute value, so half is never negative.
    const Vector3 half = glm::abs(size) * 0.5f;
    if (std::fabs(o.x) < half.x && std::fabs(o.y) < half.y && std::fabs(o.z) < half.z)
        return false; // starts inside
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int entryAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these planes never crosses them: it misses when outside them,
        // otherwise this axis sets no limit.
        if (d[axis] == 0.0f) {
            if (std::fabs(o[axis]) > half[axis])
                return false;
            continue;
        }
        float t1 = (-half[axis] - o[axis]) / d[axis];
        float t2 = (half[axis] - o[axis]) / d[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            entryAxis = axis;
        }
        tFar = std::fmin(tFar, t2);
    }
    // Entry at 2 and 5 with exits at 4 and 9 gives tNear 5 and tFar 4, a miss.
    if (entryAxis < 0 || tNear > tFar || tNear < 0.0f || tNear > maxDistance)
        return false;
    Vector3 localNormal{0.0f, 0.0f, 0.0f};
    localNormal[entryAxis] = d[entryAxis] > 0.0f ? -1.0f : 1.0f;
    hit.point = ray.GetPoint(tNear);
    hit.normal = glm::normalize(normalToWorld * localNormal);
    hit.distance = tNear;
    return true;
}

} // namespace engine
