/*
 * Turns a list of 2D points into flat triangles at z = 0, either one joined strip or separate
 * quads. BuildThread first runs Smooth, then places a vertex pair at each resulting point and
 * joins it to the pair before; BuildLinks gives each link four vertices of its own. Both ask
 * GetPoint for neighbours, so a loop wraps round and the ends of an open strip get an invented
 * neighbour straight ahead. Both empty the mesh first, and a list without points leaves it empty.
 */
#include "board/SpecialRenderers/LineMeshBuilder.h"

#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

using engine::Vector2;
using engine::Vector3;

// The direction of v, or (0, 0) for one shorter than 1e-5.
Vector2 Unit(Vector2 v) {
    const float length = glm::length(v);
    return length < 1e-5f ? Vector2(0.0f, 0.0f) : v / length;
}

bool IsZero(Vector2 v) { return v.x == 0.0f && v.y == 0.0f; }

Vector2 TurnLeft(Vector2 v) { return {-v.y, v.x}; }

// Degrees between a and b; 0 when either is (close to) zero.
float AngleBetween(Vector2 a, Vector2 b) {
    const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (lengths < 1e-15f)
        return 0.0f;
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp.
    return std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
}

// v projected on the line through `onto`; zero when `onto` is.
Vector2 Project(Vector2 v, Vector2 onto) {
    const float square = glm::dot(onto, onto);
    if (square < 1e-12f)
        return {0.0f, 0.0f};
    return onto * (glm::dot(v, onto) / square);
}

// Cubic curve from p0 to p1 with handles c1 and c2; at t = 0.5 the weights are 1/8, 3/8, 3/8 and
// 1/8.
Vector2 Bezier(Vector2 p0, Vector2 c1, Vector2 c2, Vector2 p1, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p1 * (t * t * t);
}

// (k, k+1, k+2) and (k+3, k+2, k+1): the quad of the last four vertices.
void JoinLastFour(engine::Mesh& out, int k) {
    // The earlier pair is k and k + 1, the new pair k + 2 and k + 3, each with the same side
    // first; both triangles then wind the same way.
    out.triangles.insert(out.triangles.end(), {k, k + 1, k + 2, k + 3, k + 2, k + 1});
}

} // namespace

Vector2 LineMeshBuilder::GetPoint(int index, const std::vector<Vector2>& list, bool loop) {
    const int n = static_cast<int>(list.size());
    if (n == 0)
        return {0.0f, 0.0f};
    if (n == 1)
        return list[0];
    if (index >= 0 && index < n)
        return list[static_cast<std::size_t>(index)];
    // An open line is continued by the length of its end segment: (0, 0), (1, 0) gives (-1, 0)
    // here. This reads two points, which is why the shorter lists are answered above.
    if (index < 0)
        return loop ? list.back() : list[0] * 2.0f - list[1];
    return loop ? list.front() : list.back() * 2.0f - list[list.size() - 2];
}

std::vector<Vector2> LineMeshBuilder::Smooth(const std::vector<Vector2>& points, int smooth, float smoothPower) {
    if (smooth < 2 || points.size() < 3)
        return points;
    const std::size_t n = points.size();
    // The two end points keep a zero tangent, so their handles fall on the points themselves.
    std::vector<Vector2> tangents(n, Vector2(0.0f, 0.0f));
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Vector2 toPrevious = Unit(points[i - 1] - points[i]);
        const Vector2 toNext = Unit(points[i + 1] - points[i]);
        // The tangent is square to the bisector of the two directions. For (0, 0), (1, 0), (1, 1)
        // the middle point first gets about (-0.7, -0.7), which points backwards and is flipped to
        // (0.7, 0.7). On a straight run the directions cancel, the tangent is zero and the curve
        // stays straight.
        Vector2 tangent = TurnLeft(Unit(toPrevious + toNext));
        if (AngleBetween(tangent, points[i + 1] - points[i]) > 90.0f)
            tangent = -tangent;
        tangents[i] = tangent;
    }
    std::vector<Vector2> out;
    // Each segment adds its start and smooth - 1 curve points, and the last point follows: 3
    // points at smooth 4 give 9.
    out.reserve((n - 1) * static_cast<std::size_t>(smooth) + 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vector2 a = points[i], b = points[i + 1];
        out.push_back(a);
        const float handle = glm::length(a - b) * smoothPower;
        const Vector2 c1 = a + tangents[i] * handle, c2 = b - tangents[i + 1] * handle;
        for (int k = 1; k < smooth; ++k)
            out.push_back(
                Bezier(a, c1, c2, b, std::clamp(static_cast<float>(k) / static_cast<float>(smooth), 0.0f, 1.0f)));
    }
    out.push_back(points.back());
    return out;
}

void LineMeshBuilder::BuildThread(const std::vector<Vector2>& input, float thickness, bool loop, int smooth,
                                  float smoothPower, engine::Mesh& out) {
    out.Clear();
    const std::vector<Vector2> points = Smooth(input, smooth, smoothPower);
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return;
    out.vertices.reserve(static_cast<std::size_t>(n) * 2 + 2);
    out.uv.reserve(static_cast<std::size_t>(n) * 2 + 2);
    // The texture coordinates hold plain distance until the total is known: points at distances 0,
    // 1 and 4 end up at 0, 0.25 and 1.
    float along = 0.0f;
    for (int j = 0; j < n; ++j) {
        const Vector2 p = points[static_cast<std::size_t>(j)];
        if (j > 0)
            along += glm::length(p - points[static_cast<std::size_t>(j) - 1]);
        // Both directions point away from p, so on a straight run they are opposite and theta
        // below is 180 degrees.
        Vector2 d1 = Unit(GetPoint(j - 1, points, loop) - p);
        Vector2 d2 = Unit(GetPoint(j + 1, points, loop) - p);
        // A neighbour on top of the point has no direction: the point is then an end of the
        // line, square to the other neighbour, at half the thickness.
        if (IsZero(d1) && !IsZero(d2))
            d1 = -d2;
        else if (IsZero(d2) && !IsZero(d1))
            d2 = -d1;
        float half = thickness * 0.5f;
        Vector2 offset(0.0f, 0.0f);
        // Still zero here only when both neighbours lie on p; the two vertices then coincide at
        // the point.
        if (!IsZero(d1)) {
            Vector2 middle = (d1 + d2) * 0.5f;
            // On a straight run the bisector vanishes and gives no direction, so the square to d1
            // is taken.
            if (glm::dot(middle, middle) < 1e-10f)
                middle = TurnLeft(d1);
            const Vector2 normal = Unit(middle);
            const float theta = AngleBetween(d1, d2);
            // Lengthens the offset at a bend so the strip keeps its width: with thickness 1 it is
            // 0.5 on a straight run, about 0.71 at 90 degrees and 1 at 60 degrees.
            half = thickness / std::cos((90.0f - theta * 0.5f) * engine::Mathf::Deg2Rad) * 0.5f;
            // The normal may point to either side. Projecting the left turn of d1 on it keeps the
            // offset on the right of travel, so the strip does not twist between pairs.
            offset = IsZero(normal) ? Vector2(0.0f, 0.0f) : Unit(Project(TurnLeft(d1), normal));
        }
        out.vertices.emplace_back(p.x - offset.x * half, p.y - offset.y * half, 0.0f);
        out.uv.emplace_back(1.0f, along);
        out.vertices.emplace_back(p.x + offset.x * half, p.y + offset.y * half, 0.0f);
        out.uv.emplace_back(0.0f, along);
        if (j > 0)
            JoinLastFour(out, 2 * (j - 1));
    }
    if (loop) {
        along += glm::length(points.front() - points.back());
        // The first pair is repeated rather than reused by index, because the seam needs the
        // coordinate 1 here and 0 at the start.
        out.vertices.push_back(out.vertices[0]);
        out.vertices.push_back(out.vertices[1]);
        out.uv.emplace_back(1.0f, along);
        out.uv.emplace_back(0.0f, along);
        JoinLastFour(out, out.vertexCount() - 4);
    }
    // Along the line from 0 to 1; a line with no length stays at 0.
    for (Vector2& uv : out.uv)
        uv.y = along > 0.0f ? uv.y / along : 0.0f;
}

void LineMeshBuilder::BuildLinks(const std::vector<Vector2>& points, ConnectionType type, float thickness, bool loop,
                                 engine::Mesh& out) {
    out.Clear();
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
        if (type == ConnectionType::Chain && i == 0 && !loop)
            continue;
        // Links are drawn at odd indices only, so with 5 points the last one draws nothing.
        if (type == ConnectionType::Brick && i % 2 == 0)
            continue;
        const Vector2 a = GetPoint(i - 1, points, loop), b = points[static_cast<std::size_t>(i)];
        // The left side comes first, with 0 as its first texture coordinate, the reverse of
        // BuildThread. Two equal points give a quad without area.
        const Vector2 half = Unit(TurnLeft(b - a)) * (thickness * 0.5f);
        const int k = out.vertexCount();
        out.vertices.insert(out.vertices.end(), {Vector3(a + half, 0.0f), Vector3(a - half, 0.0f),
                                                 Vector3(b + half, 0.0f), Vector3(b - half, 0.0f)});
        out.uv.insert(out.uv.end(),
                      {Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f)});
        JoinLastFour(out, k);
    }
}
