/*
 * Reduces an orthographic camera to the centre, scales and viewport that the projection methods of
 * RenderView work with, turning bottom-up screen pixels into top-down list pixels.
 */
#include "engine/render/RenderView.h"

#include "engine/render/Camera.h"
#include "engine/runtime/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

RenderView RenderView::Of(const Camera& camera, int index, float screenWidth, float screenHeight) {
    RenderView v;
    v.camera = &camera;
    v.index = index;
    const Transform& t = camera.transform();
    v.inverseRotation = glm::inverse(t.rotation());
    v.toCamera = glm::mat3_cast(v.inverseRotation);
    // An exact comparison is enough: a rotation that is merely close to identity takes the matrix
    // path and still projects correctly.
    v.unrotated = v.inverseRotation == Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    v.position = t.position();
    const Rect r = camera.pixelRect();
    const float halfH = camera.orthographicSize;
    const float halfW = camera.orthographicSize * camera.aspect();
    // The orthographic size is half the visible height: size 5 on a viewport 1920 high gives 1920
    // / 10 = 192 pixels per unit. A zero size gives scale 0 instead of a division by zero.
    v.pixelsPerUnitX = halfW != 0.0f ? r.width / (2.0f * halfW) : 0.0f;
    v.pixelsPerUnitY = halfH != 0.0f ? r.height / (2.0f * halfH) : 0.0f;
    // Screen y goes up from the bottom; list y goes down from the top.
    v.center = {r.x + r.width * 0.5f, screenHeight - (r.y + r.height * 0.5f)};
    // The list's top edge is the viewport's upper edge: y 0 and height 960 on a screen 1920 high
    // give 960.
    v.viewport = {r.x, screenHeight - (r.y + r.height), r.width, r.height};
    v.fullScreen = r.x <= 0.0f && r.y <= 0.0f && r.width >= screenWidth && r.height >= screenHeight;
    return v;
}

} // namespace engine
