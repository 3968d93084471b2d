#pragma once

#include "engine/render/Renderer.h"

#include <deque>

namespace engine {

/// A trail behind a moving object: every LateUpdate it records the object's position
/// (when it moved at least `minVertexDistance` since the last point) and drops points
/// older than `time` seconds of game time. Drawn from the newest point (start colour and
/// width) to the oldest (end colour and width).
class TrailRenderer : public Renderer {
    ENGINE_OBJECT(TrailRenderer, Renderer)

public:
    float time = 5.0f;              // seconds a point lives
    float minVertexDistance = 0.1f; // world units
    bool emitting = true;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color(1.0f, 1.0f, 1.0f, 0.0f);

    /// Forgets every recorded point.
    void Clear();
    int positionCount() const { return static_cast<int>(points.size()); }
    /// Oldest first; the origin for an out-of-range index.
    Vector3 GetPosition(int index) const;

    void LateUpdate() override;
    Bounds bounds() const override;
    void Submit(const RenderView& view) const override;

private:
    struct Point {
        Vector3 position;
        float born; // Time::time() when recorded
    };
    std::deque<Point> points; // oldest first
};

} // namespace engine
