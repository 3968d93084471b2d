/*
 * Computes normals and a bounding box from the vertex and triangle arrays, and checks that the
 * arrays agree. The arrays are public and nothing is cached, so each call works from their present
 * contents. RecalculateNormals skips triangles with bad indices, while Validate reports them.
 */
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>

namespace engine {

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    uv2.clear();
    colors.clear();
    normals.clear();
    triangles.clear();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.0f, 0.0f, 0.0f));
    const int n = vertexCount();
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
            continue;
        // The cross product's length is twice the triangle's area, so summing it unnormalized
        // gives larger faces more weight. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1); swapping
        // two of them flips the sign.
        const Vector3 face = glm::cross(vertices[static_cast<std::size_t>(b)] - vertices[static_cast<std::size_t>(a)],
                                        vertices[static_cast<std::size_t>(c)] - vertices[static_cast<std::size_t>(a)]);
        normals[static_cast<std::size_t>(a)] += face;
        normals[static_cast<std::size_t>(b)] += face;
        normals[static_cast<std::size_t>(c)] += face;
    }
    for (Vector3& v : normals) {
        const float len = glm::length(v);
        // A vertex that no valid triangle uses, or whose faces cancel out, keeps a zero normal
        // instead of dividing by zero.
        v = len > 0.0f ? v / len : Vector3(0.0f, 0.0f, 0.0f);
    }
}

Bounds Mesh::bounds() const {
    if (vertices.empty())
        return {};
    Bounds b(vertices[0], Vector3(0.0f, 0.0f, 0.0f));
    for (const Vector3& v : vertices)
        b.Encapsulate(v);
    return b;
}

std::string Mesh::Validate() const {
    if (triangles.size() % 3 != 0)
        return "the triangle list has " + std::to_string(triangles.size()) + " indices, not a multiple of 3";
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || triangles[i] >= vertexCount())
            return "triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) + ", outside 0.." +
                   std::to_string(vertexCount() - 1);
    // An empty array passes because these arrays are optional. The first mismatch in the order uv,
    // uv2, colors, normals is the one returned.
    const auto check = [this](std::size_t size, const char* what) -> std::string {
        if (size != 0 && size != vertices.size())
            return std::string(what) + " has " + std::to_string(size) + " entries for " +
                   std::to_string(vertices.size()) + " vertices";
        return {};
    };
    for (const std::string& e : {check(uv.size(), "uv"), check(uv2.size(), "uv2"), check(colors.size(), "colors"),
                                 check(normals.size(), "normals")})
        if (!e.empty())
            return e;
    return {};
}

} // namespace engine
