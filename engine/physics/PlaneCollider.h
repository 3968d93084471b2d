#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A flat rectangle in the object's local XZ plane, centred on `center`, `size` wide along
/// local x and deep along local z (10 by 10, the size of the engine's plane mesh), facing
/// local +y. Like a mesh collider of a plane it is one-sided: rays coming from behind, or
/// starting on it, pass through. The restaurant's ground is one.
class PlaneCollider final : public Collider {
    ENGINE_OBJECT(PlaneCollider, Collider)

public:
    PlaneCollider();
    ~PlaneCollider() override;

    Vector3 center{0.0f, 0.0f, 0.0f};
    Vector2 size{10.0f, 10.0f};

protected:
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

} // namespace engine
