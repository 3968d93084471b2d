#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

/// A rectangle of `size` (local units) centred on `offset`. It turns with the transform and
/// is stretched by the object's scale, parents included, as drawn on the world XY plane; a
/// box seen edge-on there (zero scale, a quarter turn about x or y) covers nothing.
class BoxCollider2D final : public Collider2D {
    ENGINE_OBJECT(BoxCollider2D, Collider2D)

public:
    BoxCollider2D();
    ~BoxCollider2D() override;

    Vector2 size{1.0f, 1.0f};

    bool OverlapPoint(const Vector2& point) const override;
    void WorldBounds(Vector2& low, Vector2& high) const override;
    Vector4 ShapeKey() const override;
    bool IntersectRay(const Vector2& origin, const Vector2& direction, float maxDistance,
                      RaycastHit2D& hit) const override;
};

} // namespace engine
