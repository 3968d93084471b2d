/*
 * Turns a list of points into one line item of the draw list and registers the line's data fields.
 * The setters edit `positions`; bounds and Submit read it, applying the object's transform only
 * when `useWorldSpace` is false. Submit fills three arrays in step, so entry i of the points,
 * sizes and colours describes the same vertex.
 */
#include "engine/render/LineRenderer.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/RenderView.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(LineRenderer) {
    type.Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count becomes 0, as the cast to an unsigned size would otherwise ask for a huge
    // array.
    positions.resize(static_cast<std::size_t>(std::max(0, count)), Vector3(0.0f, 0.0f, 0.0f));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("LineRenderer: SetPosition(" + std::to_string(index) + ") on '" + gameObject().GetName() +
                     "' is outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        return {0.0f, 0.0f, 0.0f};
    return positions[static_cast<std::size_t>(index)];
}

Bounds LineRenderer::bounds() const {
    const Transform& t = transform();
    if (positions.empty())
        return Bounds(t.position(), Vector3(0.0f, 0.0f, 0.0f));
    const auto world = [&](const Vector3& p) { return useWorldSpace ? p : t.TransformPoint(p); };
    // The box starts at the first point, not at the object, so a world-space line far from its
    // object gets a box around the line alone.
    Bounds b(world(positions[0]), Vector3(0.0f, 0.0f, 0.0f));
    for (const Vector3& p : positions)
        b.Encapsulate(world(p));
    return b;
}

void LineRenderer::Submit(const RenderView& view) const {
    if (positions.size() < 2)
        return;
    const Transform& t = transform();
    DrawItem& item = AddItem(DrawKind::Line, view);
    // A looped line repeats its first point at the end: 3 points give n = 4, and i % 3 visits 0,
    // 1, 2, 0. The fractions f are then 0, 1/3, 2/3 and 1, so the closing copy has the end width
    // and colour.
    const std::size_t n = positions.size() + (loop ? 1 : 0);
    item.points.reserve(n);
    float depth = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& local = positions[i % positions.size()];
        const Vector3 p = view.Project(useWorldSpace ? local : t.TransformPoint(local));
        item.points.emplace_back(p.x, p.y);
        depth += p.z;
        const float f = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        item.pointSizes.push_back(Mathf::LerpUnclamped(startWidth, endWidth, f) * widthMultiplier *
                                  view.pixelsPerUnitY);
        item.pointColors.push_back(Color::Lerp(startColor, endColor, f));
    }
    // The mean runs over n entries, so the first point of a looped line counts twice.
    item.depth = depth / static_cast<float>(n);
}

} // namespace engine
