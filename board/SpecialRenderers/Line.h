#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"

#include "board/SpecialRenderers/ConnectionType.h"

#include <memory>
#include <vector>

namespace engine {
class Mesh;
} // namespace engine

/// The chain rule's connection line: a thick polyline through its points (`Thread`, optionally
/// smoothed) or separate links (`Chain`, `Brick`), drawn through the object's MeshFilter and
/// MeshRenderer. Changes mark the line; it rebuilds at most once a frame, in its Update.
class Line : public engine::Behaviour {
    ENGINE_OBJECT(Line, engine::Behaviour)

public:
    ConnectionType type = ConnectionType::Thread; // in data: "connectionType"
    int smooth = 0;                               // subdivisions per segment of a smoothed thread; below 2 none
    float smoothPower = 0.33f;                    // handle length of the curve, a fraction of the segment
    std::vector<engine::Vector2> points;
    float Thickness = 1.0f; // taken over on start

    float thickness() const { return currentThickness; }
    void SetThickness(float value); // a different value marks the line changed
    bool loop() const { return looped; }
    void SetLoop(bool value); // a different value marks the line changed
    bool changed() const { return dirty; }

    void AddPoint(engine::Vector2 point);
    void Clear();
    /// Replaces a point when `index` is inside the list and the point moved by more than
    /// 1e-5 (squared distance at least 1e-10); else nothing.
    void ChangePoint(int index, engine::Vector2 point);
    /// The point at `index`, with the line's rule for indices outside the list.
    engine::Vector2 GetPoint(int index, const std::vector<engine::Vector2>& list) const;

    /// Rebuilds the mesh now, by `type`, and hands it to the filter. Throws std::logic_error
    /// when the object lacks its MeshFilter.
    void Refresh();

    /// This line's own mesh, named "Line_" and the object's instance id; made on first use.
    const std::shared_ptr<engine::Mesh>& mesh() const { return ownMesh; }

    void Start() override;
    void Update() override;

private:
    float currentThickness = 1.0f;
    bool looped = false;
    bool dirty = true;
    std::shared_ptr<engine::Mesh> ownMesh; // runtime: a copy starts without one
};
