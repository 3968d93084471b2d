#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/LayerMask.h"
#include "engine/runtime/Ref.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace engine {

class Transform;

/// Where a 3D ray met a collider.
struct RaycastHit {
    Ref<Collider> collider; // null when nothing was hit
    Vector3 point{0.0f, 0.0f, 0.0f};
    Vector3 normal{0.0f, 0.0f, 0.0f}; // unit, facing the ray's origin side
    float distance = 0.0f;

    /// The hit collider's transform; null when there is none.
    Transform* transform() const;
};

/// Ray casts against the live 3D colliders, nearest hit first. Hits at the same distance are
/// ordered by the collider enabled most recently first, so results never depend on memory.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << LayerMask::IgnoreRaycastLayer; // a mask, as the original's
    static constexpr int DefaultRaycastLayers = LayerMask::DefaultRaycastLayers;
    static constexpr int AllLayers = LayerMask::AllLayers;

    /// The nearest collider on a layer of `layerMask` met within `maxDistance`; on a miss
    /// returns false and resets `hit`.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    /// Every collider met, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              int layerMask = DefaultRaycastLayers);

    /// Engine-internal, from Collider's OnEnable and OnDisable.
    static void Register(Collider& collider);
    static void Unregister(Collider& collider);
    /// How many colliders are live (dumps and tests).
    static std::size_t LiveColliderCount();
};

} // namespace engine
