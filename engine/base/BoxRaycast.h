#pragma once

#include <cmath>
#include <limits>
#include <utility>

namespace engine {

/// The slab test of a ray against an axis-aligned box centred at the origin, in the box's own
/// frame, over the first `Axes` components (2 for 2D boxes, 3 for 3D ones). Gives the entry
/// distance and the axis of the face it enters through. False when the ray misses, enters
/// behind its origin or beyond `maxDistance`.
template <int Axes, class V>
bool RayEntersBox(const V& origin, const V& direction, const V& half, float maxDistance, float& entry, int& entryAxis) {
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    entryAxis = -1;
    for (int axis = 0; axis < Axes; ++axis) {
        if (direction[axis] == 0.0f) {
            if (std::fabs(origin[axis]) > half[axis])
                return false;
            continue;
        }
        float t1 = (-half[axis] - origin[axis]) / direction[axis];
        float t2 = (half[axis] - origin[axis]) / direction[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            entryAxis = axis;
        }
        tFar = std::fmin(tFar, t2);
    }
    if (entryAxis < 0 || tNear > tFar || tNear < 0.0f || tNear > maxDistance)
        return false;
    entry = tNear;
    return true;
}

} // namespace engine
