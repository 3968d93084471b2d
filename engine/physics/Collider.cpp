/*
 * Wraps the ray test of each 3D shape: Raycast checks the ray and the distance, calls the shape's
 * IntersectRay, and adds the collider handle that shapes leave unset. RayToLocal lets a shape do
 * that test in its own space.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/runtime/Transform.h"

#include <glm/mat3x3.hpp>

#include <cmath>

namespace engine {

ENGINE_REGISTER(Collider) {}

Collider::Collider() = default;
Collider::~Collider() = default;

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Ray unit(ray.origin, ray.direction);
    if (unit.direction == Vector3(0.0f, 0.0f, 0.0f))
        return false;
    // A local result keeps the caller's `hit` untouched on a miss.
    RaycastHit found;
    if (!IntersectRay(unit, maxDistance > 0.0f ? maxDistance : 0.0f, found))
        return false;
    found.collider = Ref<Collider>::FromHandle(GetHandle());
    hit = found;
    return true;
}

bool Collider::RayToLocal(const Ray& ray, Vector3& origin, Vector3& direction, glm::mat3& normalToWorld) const {
    const Transform& t = transform();
    const glm::mat3 linear(t.TransformVector({1.0f, 0.0f, 0.0f}), t.TransformVector({0.0f, 1.0f, 0.0f}),
                           t.TransformVector({0.0f, 0.0f, 1.0f}));
    // Written as a negated comparison so that a NaN determinant is rejected too.
    if (!(std::fabs(glm::determinant(linear)) > 1e-18f))
        return false;
    const glm::mat3 inverse = glm::inverse(linear);
    origin = inverse * (ray.origin - t.TransformPoint(Vec3::Zero()));
    direction = inverse * ray.direction;
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale, but not
    // at unit length.
    normalToWorld = glm::transpose(inverse);
    return true;
}

void Collider::OnEnable() { Physics::Register(*this); }

void Collider::OnDisable() { Physics::Unregister(*this); }

} // namespace engine
