/*
 * Converts points between world, viewport and screen space for an orthographic camera and keeps a
 * registry of the camera objects. The conversions mostly go through Projection, which caches the
 * position, rotation, half sizes and pixel rectangle and rebuilds them when its key changes.
 * Constructors and destructors maintain the registry, from which main and allCameras pick the
 * active, enabled cameras.
 */
#include "engine/render/Camera.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <algorithm>

namespace engine {
namespace {

struct CameraRegistry {
    std::vector<Camera*> cameras; // every camera object, live or not, in creation order
};

CameraRegistry& Registry() {
    static CameraRegistry registry;
    return registry;
}

} // namespace

// The rectangle is stored as a Vector4 with width in z and height in w; the getter and setter must
// keep the same order or saved values change meaning.
ENGINE_REGISTER(Camera) {
    type.Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Property(
            "rect", [](const Camera& c) { return Vector4(c.rect.x, c.rect.y, c.rect.width, c.rect.height); },
            [](Camera& c, const Vector4& v) { c.rect = Rect(v.x, v.y, v.z, v.w); });
}

Camera::Camera() { Registry().cameras.push_back(this); }

// Without this removal, main and allCameras would follow a dangling pointer.
Camera::~Camera() {
    auto& cams = Registry().cameras;
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

// A fixed aspect wins; otherwise it follows the pixel rectangle, so a full 1920 by 1080 view gives
// about 1.78. A rectangle without height gives 1 instead of dividing by zero.
float Camera::aspect() const {
    if (fixedAspect > 0.0f)
        return fixedAspect;
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

// 0 marks "not fixed", so zero, negative and NaN values all return to the derived aspect.
void Camera::SetAspect(float value) { fixedAspect = value > 0.0f ? value : 0.0f; }

void Camera::ResetAspect() { fixedAspect = 0.0f; }

// Clamps the edges, not the size, so the part of the rectangle outside the screen is cut off. With
// x -0.25 and width 0.75 on a screen 1000 pixels wide, the edges land at 0 and 500. A negative
// size ends as 0.
Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float x0 = Mathf::Clamp01(rect.x) * w;
    const float y0 = Mathf::Clamp01(rect.y) * h;
    const float x1 = Mathf::Clamp01(rect.x + rect.width) * w;
    const float y1 = Mathf::Clamp01(rect.y + rect.height) * h;
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }

int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

Vector3 CameraProjection::WorldToViewportPoint(const Vector3& world) const {
    // An unturned camera (the usual case) turns nothing: the rotation would give the same
    // offset back, so it is skipped.
    const bool turned = inverseRotation.w != 1.0f || inverseRotation.x != 0.0f || inverseRotation.y != 0.0f ||
                        inverseRotation.z != 0.0f;
    // In camera space z is the distance along the view direction and passes through unscaled. With
    // halfWidth 8, a local x of 4 gives 4 / 16 + 0.5 = 0.75; a zero half size puts the point at
    // the centre.
    const Vector3 local = turned ? inverseRotation * (world - position) : world - position;
    return {halfWidth != 0.0f ? local.x / (2.0f * halfWidth) + 0.5f : 0.5f,
            halfHeight != 0.0f ? local.y / (2.0f * halfHeight) + 0.5f : 0.5f, local.z};
}

Vector3 CameraProjection::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {pixels.x + v.x * pixels.width, pixels.y + v.y * pixels.height, v.z};
}

Vector3 CameraProjection::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect& r = pixels;
    return {r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f, r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

// Undoes WorldToViewportPoint: with halfWidth 8, a viewport x of 0.75 gives 0.25 * 2 * 8 = 4. The
// z is the distance in front of the camera.
Vector3 CameraProjection::ViewportToWorldPoint(const Vector3& viewport) const {
    const Vector3 local((viewport.x - 0.5f) * 2.0f * halfWidth, (viewport.y - 0.5f) * 2.0f * halfHeight, viewport.z);
    return position + rotation * local;
}

// The ray starts on the near plane whatever the z of the screen point, and its direction is the
// same for each point, since orthographic rays are parallel.
Ray CameraProjection::ScreenPointToRay(const Vector3& screen) const {
    const Vector3 viewport = ScreenToViewportPoint(screen);
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    return Ray(origin, rotation * Vector3(0.0f, 0.0f, 1.0f));
}

CameraProjection Camera::Projection() const {
    // Whatever the cached projection is computed from must be part of this key; an input left out
    // would leave stale results after it changes.
    const ProjectionKey key{Transform::ChangeCount(),
                            gameObject().TreeVersion(),
                            Screen::width(),
                            Screen::height(),
                            orthographicSize,
                            fixedAspect,
                            nearClipPlane,
                            rect};
    // The flag covers the first call, when no key has been stored yet.
    if (projected && key == projectionKey)
        return projection;
    const Transform& t = transform();
    CameraProjection& p = projection;
    p.position = t.position();
    p.rotation = t.rotation();
    // Inverted once per rebuild, so converting a point costs only a multiplication.
    p.inverseRotation = glm::inverse(p.rotation);
    p.halfHeight = orthographicSize;
    p.halfWidth = orthographicSize * aspect();
    p.pixels = pixelRect();
    p.nearClipPlane = nearClipPlane;
    projectionKey = key;
    projected = true;
    return p;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const { return Projection().WorldToViewportPoint(world); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    return Projection().ViewportToWorldPoint(viewport);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    return Projection().ScreenToViewportPoint(screen);
}

// Needs only the pixel rectangle, so it neither reads nor rebuilds the cached projection.
Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return Projection().WorldToScreenPoint(world); }

// The screen z survives both steps and becomes the distance from the camera, so z 0 gives a point
// in the camera's own plane.
Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return Projection().ScreenPointToRay(screen); }

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const CameraProjection p = Projection();
    const Vector3 origin = p.ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    return Ray(origin, p.rotation * Vector3(0.0f, 0.0f, 1.0f));
}

// The first match in creation order wins, whatever its depth. Gives null when no live camera has
// the tag.
Camera* Camera::main() {
    for (Camera* c : Registry().cameras)
        if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera"))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry().cameras)
        if (c->isActiveAndEnabled())
            out.push_back(c);
    // Lower depths come first; the stable sort keeps cameras of equal depth in creation order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// Builds and sorts the whole list for each call, so code that also needs the cameras should call
// allCameras once.
int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

} // namespace engine
