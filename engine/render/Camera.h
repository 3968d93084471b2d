#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/base/Ray.h"
#include "engine/base/Rect.h"
#include "engine/runtime/Behaviour.h"

#include <cstdint>
#include <vector>

namespace engine {

/// One camera's world-to-screen mapping at one moment: the camera's pose and pixel rectangle
/// read once, so many points map exactly as `Camera::WorldToScreenPoint` maps them without
/// walking the camera's transform for each. Valid while the camera, its parents and the
/// screen stay as they were.
struct CameraProjection {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float halfWidth = 0.0f;  // world units from the centre to the right edge
    float halfHeight = 0.0f; // world units from the centre to the top edge
    Rect pixels;             // the camera's pixel rectangle
    float nearClipPlane = 0.0f;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

inline constexpr EnumName<CameraClearFlags> kCameraClearFlagsNames[] = {{CameraClearFlags::Skybox, "Skybox"},
                                                                        {CameraClearFlags::SolidColor, "SolidColor"},
                                                                        {CameraClearFlags::Depth, "Depth"},
                                                                        {CameraClearFlags::Nothing, "Nothing"}};
inline constexpr EnumTable<CameraClearFlags> kCameraClearFlagsTable{"CameraClearFlags", kCameraClearFlagsNames};
constexpr const EnumTable<CameraClearFlags>& EnumTableOf(CameraClearFlags) { return kCameraClearFlagsTable; }

/// An orthographic camera, with any rotation. It looks along its transform's forward (+z),
/// with its up as the screen's up; the view is `orthographicSize` world units from the
/// centre to the top edge and `orthographicSize * aspect` to the right edge. Scale on the
/// camera's transform is ignored.
///
/// Screen points are pixels with the origin at the bottom-left, y up, and z the distance in
/// world units in front of the camera (the original engine's convention). Viewport points
/// are 0..1 across the camera's rect. Every camera that is enabled and active draws, in
/// increasing `depth` (creation order for equal depths).
class Camera : public Behaviour {
    ENGINE_OBJECT(Camera, Behaviour)

public:
    Camera();
    ~Camera() override;

    float orthographicSize = 5.0f;
    bool orthographic = true; // perspective is not supported: the camera always projects orthographically
    float depth = 0.0f;       // draw order among cameras; lower first
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    int cullingMask = -1; // object layers the camera draws, as bits
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f}; // viewport on the screen, 0..1

    /// Width over height: the pixel rect's unless set.
    float aspect() const;
    void SetAspect(float value);
    void ResetAspect();

    /// The camera's rect on the screen in pixels (bottom-left origin).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The mapping WorldToScreenPoint applies, read now (for mapping many points).
    CameraProjection Projection() const;
    /// `screen.z` is the distance in front of the camera of the returned point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    /// From the near clip plane at that screen point, along the camera's forward.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    /// The first enabled, active camera tagged "MainCamera" (creation order); null when none.
    /// Valid for the current call.
    static Camera* main();
    /// Every enabled, active camera in draw order (depth, then creation). Valid for the call.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

private:
    float fixedAspect = 0.0f; // 0: follow the pixel rect

    // What the kept projection was read from: while the transforms, the tree, the screen and
    // these fields read the same, the projection is current.
    struct ProjectionKey {
        std::uint64_t changes = 0;
        std::uint64_t version = 0;
        int screenWidth = 0, screenHeight = 0;
        float orthographicSize = 0.0f, fixedAspect = 0.0f, nearClipPlane = 0.0f;
        Rect rect;
        bool operator==(const ProjectionKey&) const = default;
    };
    mutable ProjectionKey projectionKey;
    mutable CameraProjection projection;
    mutable bool projected = false;
};

} // namespace engine
