#pragma once

#include "engine/base/Math.h"

#include "board/SpecialRenderers/ConnectionType.h"

#include <vector>

namespace engine {
class Mesh;
} // namespace engine

/// Builds the mesh of a connection line from its points. Pure: it reads its inputs and writes
/// only the mesh arrays (positions, first UV set, triangles).
class LineMeshBuilder {
public:
    /// The point at `index`, also outside the list: none gives (0, 0), one point gives itself;
    /// before the start the last point when `loop`, else the first mirrored through the
    /// second; past the end the first point when `loop`, else the last mirrored through the
    /// one before it.
    static engine::Vector2 GetPoint(int index, const std::vector<engine::Vector2>& list, bool loop);
    /// The points with `smooth` - 1 cubic curve points inserted into every segment; the list
    /// itself when `smooth` is below 2 or there are fewer than 3 points.
    static std::vector<engine::Vector2> Smooth(const std::vector<engine::Vector2>& points, int smooth,
                                               float smoothPower);
    /// A strip of `thickness` along the (smoothed) points, two vertices per point, mitred at
    /// the joins; the second texture coordinate runs from 0 to 1 along the line.
    static void BuildThread(const std::vector<engine::Vector2>& points, float thickness, bool loop, int smooth,
                            float smoothPower, engine::Mesh& out);
    /// Separate links of `thickness`: `Chain` joins every point to the one before it (the
    /// first to the last only when `loop`), `Brick` joins the pairs 0-1, 2-3, ...
    static void BuildLinks(const std::vector<engine::Vector2>& points, ConnectionType type, float thickness, bool loop,
                           engine::Mesh& out);
};
