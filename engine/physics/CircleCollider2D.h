#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

/// A circle of `radius` (local units) centred on `offset`. The centre follows the transform;
/// the radius grows with the larger of the object's x and y scale, so the circle stays round
/// under an uneven scale, as in the original engine.
class CircleCollider2D final : public Collider2D {
    ENGINE_OBJECT(CircleCollider2D, Collider2D)

public:
    CircleCollider2D();
    ~CircleCollider2D() override;

    float radius = 0.5f;

    /// The centre and radius in world units.
    Vector2 WorldCenter() const;
    float WorldRadius() const;

    bool OverlapPoint(const Vector2& point) const override;
    void WorldBounds(Vector2& low, Vector2& high) const override;
    Vector4 ShapeKey() const override;
    bool IntersectRay(const Vector2& origin, const Vector2& direction, float maxDistance,
                      RaycastHit2D& hit) const override;
};

} // namespace engine
