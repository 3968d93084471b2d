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

Camera::~Camera() {
    auto& cams = Registry().cameras;
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

float Camera::aspect() const {
    if (fixedAspect > 0.0f)
        return fixedAspect;
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float value) { fixedAspect = value > 0.0f ? value : 0.0f; }

void Camera::ResetAspect() { fixedAspect = 0.0f; }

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

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    const Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * aspect();
    return {halfW != 0.0f ? local.x / (2.0f * halfW) + 0.5f : 0.5f,
            halfH != 0.0f ? local.y / (2.0f * halfH) + 0.5f : 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = transform();
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * aspect();
    const Vector3 local((viewport.x - 0.5f) * 2.0f * halfW, (viewport.y - 0.5f) * 2.0f * halfH, viewport.z);
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    return {r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f, r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    return Ray(origin, transform().forward());
}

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
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

} // namespace engine
