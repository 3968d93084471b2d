/*
 * Fills one mesh with textured quads for wall bars lying on the grid lines between cells. The
 * vertical bars come first, then the horizontal ones, then the caps at the open ends of each run.
 * To find those ends, each bar looks for its neighbour in the same direction in a sorted copy of
 * its list. Positions and offsets are in cells and are multiplied by `s` last.
 */
#include "board/SpecialRenderers/BorderMeshBuilder.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

using Tavrik::GameCore::int2;

namespace {

using engine::Vector2;
using engine::Vector3;
using Position = std::pair<std::int64_t, std::int64_t>; // 64-bit: the ends of a bar at the limit do not wrap

std::vector<Position> Sorted(const std::vector<int2>& list) {
    std::vector<Position> out;
    out.reserve(list.size());
    for (const int2& p : list)
        out.emplace_back(p.x, p.y);
    std::sort(out.begin(), out.end());
    return out;
}

// `sorted` must be in ascending order, as `Sorted` returns it; a binary search on an unordered
// list can miss entries.
bool Holds(const std::vector<Position>& sorted, Position p) {
    return std::binary_search(sorted.begin(), sorted.end(), p);
}

// A quad of size (w, h) around `centre`; its texture rectangle r is measured from the top.
void AddQuad(engine::Mesh& out, Vector2 centre, Vector2 size, const engine::Rect& r) {
    // Taken before the insert, so that the indices below refer to this quad's own vertices: the
    // third quad starts at 8.
    const int k = out.vertexCount();
    const float hw = size.x * 0.5f, hh = size.y * 0.5f;
    out.vertices.insert(out.vertices.end(),
                        {Vector3(centre.x - hw, centre.y - hh, 0.0f), Vector3(centre.x + hw, centre.y - hh, 0.0f),
                         Vector3(centre.x - hw, centre.y + hh, 0.0f), Vector3(centre.x + hw, centre.y + hh, 0.0f)});
    // Subtracting from 1 turns a distance from the top into V: with `r.y` 0.25 and `r.height` 0.5
    // the first two vertices get 0.75 and the last two 0.25.
    out.uv.insert(out.uv.end(),
                  {Vector2(r.x, 1.0f - r.y), Vector2(r.x + r.width, 1.0f - r.y), Vector2(r.x, 1.0f - (r.y + r.height)),
                   Vector2(r.x + r.width, 1.0f - (r.y + r.height))});
    // bl, br, tl, tr: (br, bl, tl) and (tl, tr, br), as the slot mesh.
    out.triangles.insert(out.triangles.end(), {k + 1, k, k + 2, k + 2, k + 3, k + 1});
}

} // namespace

void BorderMeshBuilder::Build(const std::vector<int2>& vertical, const std::vector<int2>& horizontal, float s,
                              const WallBarStyle& style, engine::Mesh& out) {
    out.Clear();
    // Works in double and narrows at the end, because a float would lose the half cell at large
    // coordinates.
    const auto at = [s](double x, double y) { return Vector2(static_cast<float>(x * s), static_cast<float>(y * s)); };
    // A vertical bar spans y to y + 1 on the line x, a horizontal one x to x + 1 on the line y.
    // With `s` 2 and no offset, bar (3, 1) is centred at (6, 3) when vertical and at (7, 2) when
    // horizontal.
    for (const int2& v : vertical)
        AddQuad(out, at(v.x + static_cast<double>(style.vBorderOffset.x), v.y + 0.5 + style.vBorderOffset.y),
                style.vBorderScale * s, style.vB);
    for (const int2& h : horizontal)
        AddQuad(out, at(h.x + 0.5 + style.hBorderOffset.x, h.y + static_cast<double>(style.hBorderOffset.y)),
                style.hBorderScale * s, style.hB);
    if (!style.corners || style.cornerScale.x == 0.0f || style.cornerScale.y == 0.0f)
        return;
    const std::vector<Position> vSorted = Sorted(vertical), hSorted = Sorted(horizontal);
    std::vector<Position> caps; // in order of discovery, each once
    std::set<Position> seen;
    // Where a vertical and a horizontal run end at the same point, only the first adds a cap, so
    // quads do not pile up there.
    const auto cap = [&caps, &seen](Position p) {
        if (seen.insert(p).second)
            caps.push_back(p);
    };
    // An end gets a cap only when no bar continues the run: horizontal bars (0, 0) and (1, 0) give
    // caps at (0, 0) and (2, 0), none at (1, 0).
    for (const int2& h : horizontal) {
        if (!Holds(hSorted, {std::int64_t{h.x} - 1, h.y}))
            cap({h.x, h.y});
        if (!Holds(hSorted, {std::int64_t{h.x} + 1, h.y}))
            cap({std::int64_t{h.x} + 1, h.y});
    }
    // Only vertical bars are looked up here, so a run that ends against the middle of a horizontal
    // one still gets its cap.
    for (const int2& v : vertical) {
        if (!Holds(vSorted, {v.x, std::int64_t{v.y} - 1}))
            cap({v.x, v.y});
        if (!Holds(vSorted, {v.x, std::int64_t{v.y} + 1}))
            cap({v.x, std::int64_t{v.y} + 1});
    }
    for (const Position& p : caps)
        AddQuad(out,
                at(static_cast<double>(p.first) + style.cornerOffset.x,
                   static_cast<double>(p.second) + style.cornerOffset.y),
                style.cornerScale * s, style.cR);
}
