#pragma once

#include "engine/base/Bounds.h"
#include "engine/base/Math.h"

#include <string>
#include <vector>

namespace engine {

/// Geometry built in code: vertices with two UV sets, colours and normals, and triangles
/// as index triples (int32, as the game builds them). Kept as CPU data; the window
/// backend draws it with SDL_RenderGeometry. Arrays other than `vertices` are either empty
/// or one entry per vertex.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;  // first UV set
    std::vector<Vector2> uv2; // second UV set
    std::vector<Color> colors;
    std::vector<Vector3> normals;
    std::vector<int> triangles;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    /// Empties every array.
    void Clear();
    /// Smooth normals from the triangles (area-weighted, unit length).
    void RecalculateNormals();
    /// Local box around the vertices.
    Bounds bounds() const;
    /// "" when the mesh can be drawn; otherwise what is wrong (a triangle index out of
    /// range, a count that is not a multiple of three, a per-vertex array of another size).
    std::string Validate() const;
};

} // namespace engine
