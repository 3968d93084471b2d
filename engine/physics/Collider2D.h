#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {

struct RaycastHit2D;

/// Base of the 2D shapes that point queries and 2D ray casts test. A shape lies in its
/// object's local XY plane, moved by `offset`, and follows the transform as seen on the world
/// XY plane. Only live colliders take part in queries: enabled, on an object active in a
/// loaded scene. Physics2D keeps them in a registry from OnEnable to OnDisable.
class Collider2D : public Behaviour {
    ENGINE_OBJECT(Collider2D, Behaviour)

public:
    Collider2D();
    ~Collider2D() override;

    Vector2 offset{0.0f, 0.0f}; // shape centre in local units

    /// Whether the world point lies inside the shape or on its edge. Tests the shape only:
    /// the enabled flag and the layer are the queries' business.
    virtual bool OverlapPoint(const Vector2& point) const = 0;

    /// Where a ray from `origin` along the unit vector `direction` first meets the shape,
    /// within `maxDistance`. A ray that starts inside hits at distance 0, at its origin, with
    /// the normal facing back along the ray. Fills `hit` (not its collider) and returns true
    /// on a hit; leaves `hit` alone on a miss.
    virtual bool IntersectRay(const Vector2& origin, const Vector2& direction, float maxDistance,
                              RaycastHit2D& hit) const = 0;

    /// A box on the world XY plane that holds the shape, edges included, with a small margin
    /// for rounding: the point queries test the exact shape only inside it. Empty (low above
    /// high) for a shape that cannot hold a point.
    virtual void WorldBounds(Vector2& low, Vector2& high) const = 0;
    /// The collider's own shape values (`offset` and the shape's size): when they change, its
    /// `WorldBounds` change with them although no transform moved.
    virtual Vector4 ShapeKey() const = 0;

    /// The world z of the object, which decides which of several colliders is in front:
    /// the camera looks along +z, so the smallest z is nearest to it.
    float Depth() const;

    void OnEnable() final;
    void OnDisable() final;
};

} // namespace engine
