#pragma once

#include "engine/base/Math.h"
#include "engine/base/Rect.h"
#include "engine/render/Mesh.h"

#include <cmath>
#include <cstddef>
#include <vector>

// The quads of a board mesh, read back from its triangles: every quad is two triangles
// (br, bl, tl) and (tl, tr, br), in draw order.
struct MeshQuad {
    int bl = 0, br = 0, tl = 0, tr = 0; // vertex indices
    engine::Vector2 min, max;           // corners of its box
    engine::Vector2 uv2Min, uv2Max;     // second UV set at bl and tr

    engine::Vector2 Centre() const { return (min + max) * 0.5f; }
    engine::Vector2 Size() const { return max - min; }
    bool IsFace() const { return uv2Min.x < 0.0f; } // a cell's face, not a frame piece
    bool Uses(const engine::Rect& r) const {
        const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-5f; };
        return near(uv2Min.x, r.x) && near(uv2Min.y, r.y) && near(uv2Max.x, r.x + r.width) &&
               near(uv2Max.y, r.y + r.height);
    }
};

inline std::vector<MeshQuad> QuadsOf(const engine::Mesh& mesh) {
    std::vector<MeshQuad> out;
    for (std::size_t t = 0; t + 5 < mesh.triangles.size(); t += 6) {
        MeshQuad q;
        q.br = mesh.triangles[t];
        q.bl = mesh.triangles[t + 1];
        q.tl = mesh.triangles[t + 2];
        q.tr = mesh.triangles[t + 4];
        const engine::Vector3 a = mesh.vertices[static_cast<std::size_t>(q.bl)];
        const engine::Vector3 b = mesh.vertices[static_cast<std::size_t>(q.tr)];
        q.min = {a.x, a.y};
        q.max = {b.x, b.y};
        if (!mesh.uv2.empty()) {
            q.uv2Min = mesh.uv2[static_cast<std::size_t>(q.bl)];
            q.uv2Max = mesh.uv2[static_cast<std::size_t>(q.tr)];
        }
        out.push_back(q);
    }
    return out;
}

// The quads centred at `centre` (within 1e-4).
inline std::vector<MeshQuad> QuadsAt(const std::vector<MeshQuad>& quads, engine::Vector2 centre) {
    std::vector<MeshQuad> out;
    for (const MeshQuad& q : quads)
        if (std::fabs(q.Centre().x - centre.x) < 1e-4f && std::fabs(q.Centre().y - centre.y) < 1e-4f)
            out.push_back(q);
    return out;
}
