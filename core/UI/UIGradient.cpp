/*
 * Recolours a mesh in two passes: the first finds its extent along the chosen axis, the second
 * blends each vertex by its place in that extent. The blended colour replaces the vertex's
 * previous one, alpha included.
 */
#include "core/UI/UIGradient.h"

#include "engine/data/FieldCodec.h"

#include <algorithm>

ENGINE_REGISTER(UIGradient) {
    type.Field("GradientType", &UIGradient::GradientType)
        .Field("Offset", &UIGradient::Offset)
        .Field("StartColor", &UIGradient::StartColor)
        .Field("EndColor", &UIGradient::EndColor);
}

void UIGradient::ModifyMesh(engine::VertexHelper& mesh) {
    const std::size_t count = mesh.VertexCount();
    if (count == 0)
        return;
    const auto coordinate = [this](const engine::UIVertex& v) {
        return GradientType == GradientDirection::Vertical ? v.position.y : v.position.x;
    };
    float lowest = coordinate(mesh.Vertex(0));
    float highest = lowest;
    for (std::size_t i = 1; i < count; ++i) {
        lowest = std::min(lowest, coordinate(mesh.Vertex(i)));
        highest = std::max(highest, coordinate(mesh.Vertex(i)));
    }
    // A mesh flat along the axis sits wholly at its start instead of dividing by zero.
    const float span = highest - lowest;
    for (std::size_t i = 0; i < count; ++i) {
        engine::UIVertex& v = mesh.Vertex(i);
        const float along = span > 0.0f ? (coordinate(v) - lowest) / span : 0.0f;
        // For coordinates from 100 to 300, a vertex at 200 lies at 0.5; an `Offset` of 0.25 lowers
        // that to 0.25, a quarter of the way to `EndColor`. A positive offset thus keeps the first
        // part at plain `StartColor`, and clamping holds the ends.
        v.color = engine::Color::Lerp(StartColor, EndColor, engine::Mathf::Clamp01(along - Offset));
    }
}
