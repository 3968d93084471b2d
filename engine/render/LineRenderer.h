#pragma once

#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

/// A polyline through `positions` (world space, or the object's space when
/// `useWorldSpace` is false), its width and colour interpolated from start to end along the
/// point index. The material's "_TintColor" tints it and "_MainTex" (a sprite name)
/// textures it along its length; the "_MainTex" texture scale is kept in the draw item.
class LineRenderer : public Renderer {
    ENGINE_OBJECT(LineRenderer, Renderer)

public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;       // joins the last point back to the first
    float startWidth = 1.0f; // world units
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int positionCount() const { return static_cast<int>(positions.size()); }
    /// New points are at the origin; extra points are dropped.
    void SetPositionCount(int count);
    /// Out-of-range indices are ignored (a warning, as the original logs).
    void SetPosition(int index, const Vector3& position);
    /// The origin for an out-of-range index.
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }

    Bounds bounds() const override;
    void Submit(const RenderView& view) const override;
};

} // namespace engine
