#pragma once

#include "engine/base/Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/runtime/LayerMask.h"
#include "engine/runtime/Ref.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace engine {

class Transform;

/// The result of a 2D ray cast. Reads false when nothing was hit, or when the collider hit
/// has been destroyed since.
struct RaycastHit2D {
    Ref<Collider2D> collider; // null when nothing was hit
    Vector2 point{0.0f, 0.0f};
    Vector2 normal{0.0f, 0.0f}; // zero for a point query
    float distance = 0.0f;

    explicit operator bool() const { return collider.IsValid(); }
    /// The hit collider's transform; null when there is none.
    Transform* transform() const;
};

/// Point queries and ray casts against the live 2D colliders.
///
/// Which collider is hit where several cover a point: the one a finger there would touch. The
/// camera looks down +z, so the collider with the smallest world z is in front; at equal z the
/// one enabled most recently wins, so the answer never depends on memory layout. Ray casts
/// order by distance first and break ties the same way.
class Physics2D {
public:
    static constexpr int IgnoreRaycastLayer = 1 << LayerMask::IgnoreRaycastLayer; // a mask, as the original's
    static constexpr int DefaultRaycastLayers = LayerMask::DefaultRaycastLayers;
    static constexpr int AllLayers = LayerMask::AllLayers;

    /// The front-most live collider on a layer of `layerMask` that covers `point`; null when
    /// none. Valid for the current call.
    static Collider2D* OverlapPoint(const Vector2& point, int layerMask = DefaultRaycastLayers);
    /// Every one of them, front-most first. Valid for the current call.
    static std::vector<Collider2D*> OverlapPointAll(const Vector2& point, int layerMask = DefaultRaycastLayers);

    /// The first collider met by a ray from `origin` along `direction` within `distance`.
    /// A zero direction makes it a point query at `origin` (the game taps cells this way),
    /// as does a collider that contains the origin: both hit at distance 0.
    static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = DefaultRaycastLayers);
    /// Every collider met, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance = std::numeric_limits<float>::infinity(),
                                                int layerMask = DefaultRaycastLayers);

    /// Engine-internal, from Collider2D's OnEnable and OnDisable.
    static void Register(Collider2D& collider);
    static void Unregister(Collider2D& collider);
    /// How many colliders are live (dumps and tests).
    static std::size_t LiveColliderCount();
};

} // namespace engine
