#pragma once

#include "engine/base/Math.h"

#include <glm/mat3x3.hpp>

#include <array>

namespace engine {

class Camera;

/// One camera's projection for one frame, in draw-list pixels (origin top-left, y down).
/// The camera is orthographic, so the projection is affine: directions project without the
/// position and a renderer can project its origin and axes once instead of every vertex.
struct RenderView {
    const Camera* camera = nullptr; // valid for the frame's world pass
    int index = 0;                  // the camera's place in this frame's camera order
    Quaternion inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::mat3 toCamera{1.0f}; // inverseRotation as a matrix: cheaper per point
    bool unrotated = true;    // the camera has no rotation: skip it
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector2 center{0.0f, 0.0f};      // list pixel of the camera's axis
    float pixelsPerUnitX = 1.0f;     // list pixels per world unit across
    float pixelsPerUnitY = 1.0f;     // list pixels per world unit up
    std::array<float, 4> viewport{}; // x, y, width, height in list pixels
    bool fullScreen = true;          // the viewport covers the whole screen

    /// Builds the view of `camera` on a screen of the given size.
    static RenderView Of(const Camera& camera, int index, float screenWidth, float screenHeight);

    /// Where a world point lands (x, y) and its distance in front of the camera (z).
    Vector3 Project(const Vector3& world) const {
        const Vector3 local = ToCamera(world - position);
        return {center.x + local.x * pixelsPerUnitX, center.y - local.y * pixelsPerUnitY, local.z};
    }
    Vector2 ToList(const Vector3& world) const {
        const Vector3 p = Project(world);
        return {p.x, p.y};
    }
    /// A world direction in list pixels.
    Vector2 ProjectVector(const Vector3& direction) const {
        const Vector3 local = ToCamera(direction);
        return {local.x * pixelsPerUnitX, -local.y * pixelsPerUnitY};
    }
    float Depth(const Vector3& world) const { return ToCamera(world - position).z; }
    /// A world direction in the camera's axes (x right, y up, z forward).
    Vector3 ToCamera(const Vector3& v) const { return unrotated ? v : toCamera * v; }
    /// True when the box of these list points misses the viewport.
    bool OutsideViewport(float minX, float minY, float maxX, float maxY) const {
        return maxX < viewport[0] || maxY < viewport[1] || minX > viewport[0] + viewport[2] ||
               minY > viewport[1] + viewport[3];
    }
};

} // namespace engine
