/*
 * Records where an object has been and draws the path as one line that changes width and colour
 * with age. LateUpdate expires points at the front of the queue and appends at the back, so births
 * stay in ascending order; Submit projects those points, plus the current position while emitting,
 * into a single draw item.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/RenderView.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include <glm/geometric.hpp>

namespace engine {

ENGINE_REGISTER(TrailRenderer) {
    type.Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor);
}

void TrailRenderer::Clear() { points.clear(); }

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        return {0.0f, 0.0f, 0.0f};
    return points[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    // The oldest point is in front, so the loop can stop at the first one still young enough. It
    // runs before the emitting check, so a stopped trail still fades away.
    while (!points.empty() && now - points.front().born > time)
        points.pop_front();
    if (!emitting)
        return;
    const Vector3 p = transform().position();
    // Distance is taken from the last recorded point, not the last frame: at 0.04 units a frame
    // and a minimum of 0.1, the third frame records.
    if (points.empty() || glm::length(p - points.back().position) >= minVertexDistance)
        points.push_back({p, now});
}

Bounds TrailRenderer::bounds() const {
    Bounds b(transform().position(), Vector3(0.0f, 0.0f, 0.0f));
    for (const Point& p : points)
        b.Encapsulate(p.position);
    return b;
}

void TrailRenderer::Submit(const RenderView& view) const {
    // The head follows the object between recorded points.
    std::vector<Vector3> line;
    std::vector<float> ages;
    const float now = Time::time();
    for (const Point& p : points) {
        line.push_back(p.position);
        ages.push_back(now - p.born);
    }
    const Vector3 head = transform().position();
    // Skipped when the newest point is already here, which avoids a zero-length last segment.
    if (emitting && (line.empty() || line.back() != head)) {
        line.push_back(head);
        ages.push_back(0.0f);
    }
    // Tested before AddItem so that a trail too short to draw adds no item.
    if (line.size() < 2)
        return;
    DrawItem& item = AddItem(DrawKind::Line, view);
    float depth = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Vector3 p = view.Project(line[i]);
        item.points.emplace_back(p.x, p.y);
        depth += p.z;
        // With time 5, an age of 1.25 gives 0.25, so widths 1 to 0 yield 0.75 world units before
        // scaling to pixels.
        const float f = time > 0.0f ? Mathf::Clamp01(ages[i] / time) : 1.0f; // 0 at the head
        item.pointSizes.push_back(Mathf::LerpUnclamped(startWidth, endWidth, f) * widthMultiplier *
                                  view.pixelsPerUnitY);
        item.pointColors.push_back(Color::Lerp(startColor, endColor, f));
    }
    item.depth = depth / static_cast<float>(line.size());
}

} // namespace engine
