/*
 * Holds the points and settings of a line and rebuilds its mesh lazily. The setters and point
 * edits raise the dirty flag, Update sees it and calls Refresh, and Refresh hands the work to
 * LineMeshBuilder by connection type. Direct writes to the public fields, such as points or type,
 * do not raise the flag.
 */
#include "board/SpecialRenderers/Line.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/runtime/GameObject.h"

#include "board/SpecialRenderers/LineMeshBuilder.h"

#include <glm/geometric.hpp>

#include <stdexcept>
#include <string>

ENGINE_REGISTER(Line) {
    // "type" names a component's class in the object format, so the field goes by another name.
    type.Field("connectionType", &Line::type)
        .Field("smooth", &Line::smooth)
        .Field("smoothPower", &Line::smoothPower)
        .Field("points", &Line::points)
        .Field("Thickness", &Line::Thickness)
        .Property("loop", &Line::loop, &Line::SetLoop);
}

void Line::SetThickness(float value) {
    if (value != currentThickness)
        dirty = true;
    currentThickness = value;
}

void Line::SetLoop(bool value) {
    if (value != looped)
        dirty = true;
    looped = value;
}

void Line::AddPoint(engine::Vector2 point) {
    points.push_back(point);
    dirty = true;
}

void Line::Clear() {
    points.clear();
    dirty = true;
}

void Line::ChangePoint(int index, engine::Vector2 point) {
    if (index < 0 || index >= static_cast<int>(points.size()))
        return;
    engine::Vector2& stored = points[static_cast<std::size_t>(index)];
    const engine::Vector2 d = stored - point;
    // The distance is measured from the stored point, so tiny steps in one direction add up and
    // the point moves once their sum reaches the limit.
    if (glm::dot(d, d) < 1e-10f)
        return;
    stored = point;
    dirty = true;
}

engine::Vector2 Line::GetPoint(int index, const std::vector<engine::Vector2>& list) const {
    return LineMeshBuilder::GetPoint(index, list, looped);
}

void Line::Refresh() {
    engine::MeshFilter* filter = GetComponent<engine::MeshFilter>();
    if (!filter)
        throw std::logic_error("Line on '" + gameObject().GetName() + "' needs a MeshFilter on its object");
    if (!ownMesh)
        ownMesh = std::make_shared<engine::Mesh>("Line_" + std::to_string(gameObject().GetInstanceID()));
    if (type == ConnectionType::Thread)
        LineMeshBuilder::BuildThread(points, currentThickness, looped, smooth, smoothPower, *ownMesh);
    else
        LineMeshBuilder::BuildLinks(points, type, currentThickness, looped, *ownMesh);
    filter->mesh = ownMesh;
}

void Line::Start() {
    // The Thickness field wins over a SetThickness call made before start.
    if (Thickness != currentThickness) {
        currentThickness = Thickness;
        dirty = true;
    }
}

void Line::Update() {
    if (!dirty)
        return;
    Refresh();
    // Cleared only after Refresh returns: if it throws, the line stays marked and the next Update
    // tries again. Calling Refresh directly leaves the flag as it was.
    dirty = false;
}
