#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A solid box of `size` centred on `center`, both in local units; it turns and scales with
/// the transform (an oriented box in the world).
class BoxCollider final : public Collider {
    ENGINE_OBJECT(BoxCollider, Collider)

public:
    BoxCollider();
    ~BoxCollider() override;

    Vector3 center{0.0f, 0.0f, 0.0f};
    Vector3 size{1.0f, 1.0f, 1.0f};

protected:
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

} // namespace engine
