#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"

#include <glm/mat3x3.hpp>

namespace engine {

struct Ray;
struct RaycastHit;

/// Base of the 3D shapes that `Physics` ray casts test. Only live colliders take part:
/// enabled, on an object active in a loaded scene. Physics keeps them in a registry from
/// OnEnable to OnDisable.
class Collider : public Behaviour {
    ENGINE_OBJECT(Collider, Behaviour)

public:
    Collider();
    ~Collider() override;

    /// Casts against this shape alone (the enabled flag and the layer are not consulted).
    /// Fills `hit` and returns true when the ray meets it within `maxDistance`. As in the
    /// original engine, a ray that starts inside a solid shape does not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() final;
    void OnDisable() final;

protected:
    /// The shape's test for a ray with a unit direction; fills point, normal and distance.
    virtual bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    /// The ray in the object's local space, where its parameter is still a world distance
    /// (the map is affine; `direction` is not normalised), and the matrix that turns local
    /// normals into world normals. False when the transform is degenerate (a zero scale).
    bool RayToLocal(const Ray& ray, Vector3& origin, Vector3& direction, glm::mat3& normalToWorld) const;
};

} // namespace engine
