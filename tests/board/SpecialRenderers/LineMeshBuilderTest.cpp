/*
 * Checks the meshes drawn along a list of points: a continuous thread with joined corners, or
 * separate quads for chain and brick links. A thread gives every point a pair of vertices, one on
 * each side of the line, and joins neighbouring pairs with two triangles, so index divided by 2
 * leads back to the point. The helper steps, smoothing and reading points beyond the ends of the
 * list, are also tested directly.
 */
#include "board/SpecialRenderers/LineMeshBuilder.h"

#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Vector2;
using engine::Vector3;

namespace {

// The vertex form also demands a z of exactly 0, since the line has to stay flat.
bool Near(Vector3 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && a.z == 0.0f; }
bool Near(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

// Catches a division by a zero length, which would leave NaN or infinity in the positions or
// texture coordinates.
bool AllFinite(const engine::Mesh& mesh) {
    for (const Vector3& v : mesh.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return false;
    for (const Vector2& v : mesh.uv)
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return false;
    return true;
}

} // namespace

TEST(LineMeshBuilderTest, ThreadThroughARightAngleIsMitred) {
    engine::Mesh mesh;
    LineMeshBuilder::BuildThread({{0, 0}, {1, 0}, {1, 1}}, 1.0f, false, 0, 0.33f, mesh);
    // Half the thickness is 0.5. At the corner (1, 0) the left edges of both segments, y = 0.5 and
    // x = 0.5, meet at (0.5, 0.5), and the right edges meet at (1.5, -0.5).
    const Vector2 vertices[] = {{0, 0.5f}, {0, -0.5f}, {0.5f, 0.5f}, {1.5f, -0.5f}, {0.5f, 1}, {1.5f, 1}};
    // u is 1 on the left side and 0 on the right. v is the share of the length covered, so the
    // corner, 1 of 2 along, gets 0.5.
    const Vector2 uvs[] = {{1, 0}, {0, 0}, {1, 0.5f}, {0, 0.5f}, {1, 1}, {0, 1}};
    ASSERT_EQ(mesh.vertexCount(), 6);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(mesh.vertices[i], vertices[i])) << mesh.vertices[i].x << ", " << mesh.vertices[i].y;
        EXPECT_TRUE(Near(mesh.uv[i], uvs[i]));
    }
    // The second segment starts at vertex 2, reusing the corner's pair, so no gap can open at the
    // bend.
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 3, 2, 1, 2, 3, 4, 5, 4, 3}));
}

TEST(LineMeshBuilderTest, DegeneratePointsStayFiniteAtHalfTheThickness) {
    struct Case {
        const char* what;
        std::vector<Vector2> points;
        int vertices;
        int triangles;
    };
    // Repeated points are not merged: n points give 2n vertices and 2(n - 1) triangles, even where
    // a segment has no length. A single point has its pair but nothing to join it to.
    const Case cases[] = {
        {"no points", {}, 0, 0},
        {"one point", {{2, 3}}, 2, 0},
        {"two equal points", {{2, 3}, {2, 3}}, 4, 2},
        {"a repeated point inside", {{0, 0}, {1, 0}, {1, 0}, {2, 0}}, 8, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Mesh mesh;
        LineMeshBuilder::BuildThread(c.points, 2.0f, false, 0, 0.33f, mesh);
        EXPECT_EQ(mesh.vertexCount(), c.vertices);
        EXPECT_EQ(static_cast<int>(mesh.triangles.size()), 3 * c.triangles);
        EXPECT_TRUE(AllFinite(mesh));
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vector2 p = c.points[i / 2];
            // Thickness 2 allows a distance of 1 from the point. The bound holds because no case
            // has a bend; a mitred corner would reach further.
            EXPECT_LE(glm::length(Vector2(mesh.vertices[i]) - p), 1.0f + 1e-4f) << "vertex " << i;
        }
    }
    // Beside a repeated point the line keeps its width, square to the segment.
    engine::Mesh mesh;
    LineMeshBuilder::BuildThread({{0, 0}, {1, 0}, {1, 0}, {2, 0}}, 2.0f, false, 0, 0.33f, mesh);
    // Vertices 2 to 5 belong to the two equal points at (1, 0). A direction taken from the empty
    // segment between them could shrink the line there.
    for (int i : {2, 3, 4, 5})
        EXPECT_FLOAT_EQ(std::fabs(mesh.vertices[static_cast<std::size_t>(i)].y), 1.0f) << "vertex " << i;
    EXPECT_FLOAT_EQ(mesh.uv[1].y, 0.0f);
    EXPECT_FLOAT_EQ(mesh.uv[7].y, 1.0f);
}

TEST(LineMeshBuilderTest, ALoopClosesBackToItsFirstVertices) {
    engine::Mesh mesh;
    LineMeshBuilder::BuildThread({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0.5f, true, 0, 0.33f, mesh);
    // Four points give five pairs, because the first pair is repeated at the end. The copy is
    // needed since v must be 0 where the loop starts and 1 where it closes, at the same position.
    ASSERT_EQ(mesh.vertexCount(), 10);
    EXPECT_EQ(mesh.triangles.size(), 4u * 6u);
    EXPECT_EQ(mesh.vertices[8], mesh.vertices[0]);
    EXPECT_EQ(mesh.vertices[9], mesh.vertices[1]);
    // Every corner is a right angle, the first one too.
    EXPECT_TRUE(Near(mesh.vertices[0], {0.25f, 0.25f}));
    EXPECT_FLOAT_EQ(mesh.uv[2].y, 0.25f); // 2 of 8 along
    EXPECT_FLOAT_EQ(mesh.uv[9].y, 1.0f);
}

TEST(LineMeshBuilderTest, SmoothingInsertsCurvePointsThroughTheOriginals) {
    const std::vector<Vector2> points = {{0, 0}, {1, 0}, {1, 1}};
    // One step per segment inserts nothing, so the points come back unchanged.
    EXPECT_EQ(LineMeshBuilder::Smooth(points, 1, 0.33f), points);
    const std::vector<Vector2> smooth = LineMeshBuilder::Smooth(points, 4, 0.33f);
    // Two segments of 4 steps and the starting point make 2 * 4 + 1 = 9 points, with the originals
    // at 0, 4 and 8.
    ASSERT_EQ(smooth.size(), 9u);
    EXPECT_EQ(smooth[0], points[0]);
    EXPECT_EQ(smooth[4], points[1]);
    EXPECT_EQ(smooth[8], points[2]);
    // Through the corner the curve runs along the corner's tangent, up and to the right:
    // below the first segment before it, right of the second one after it.
    EXPECT_LT(smooth[3].y, -0.05f);
    EXPECT_GT(smooth[5].x, 1.05f);
}

TEST(LineMeshBuilderTest, LinksByType) {
    struct Case {
        const char* what;
        ConnectionType type;
        bool loop;
        int links;
    };
    // A chain links each point to the next, and closing it adds a link from last to first. Bricks
    // take the points in pairs, so the third point here has no partner and gets no link, closed or
    // not.
    const Case cases[] = {
        {"chain", ConnectionType::Chain, false, 2},
        {"closed chain", ConnectionType::Chain, true, 3},
        {"bricks of three points", ConnectionType::Brick, false, 1},
        {"closed bricks", ConnectionType::Brick, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Mesh mesh;
        LineMeshBuilder::BuildLinks({{0, 0}, {2, 0}, {2, 2}}, c.type, 0.5f, c.loop, mesh);
        EXPECT_EQ(mesh.vertexCount(), 4 * c.links);
        EXPECT_EQ(static_cast<int>(mesh.triangles.size()), 6 * c.links);
    }
    engine::Mesh mesh;
    LineMeshBuilder::BuildLinks({{0, 0}, {2, 0}, {2, 2}}, ConnectionType::Brick, 0.5f, false, mesh);
    // The link runs from (0, 0) to (2, 0) with half its thickness, 0.25, on either side.
    EXPECT_TRUE(Near(mesh.vertices[0], {0, 0.25f}));
    EXPECT_TRUE(Near(mesh.vertices[3], {2, -0.25f}));
    EXPECT_EQ(mesh.uv[3], Vector2(1, 1));
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 3, 2, 1}));
}

TEST(LineMeshBuilderTest, PointsOutsideTheList) {
    const std::vector<Vector2> list = {{1, 1}, {2, 1}, {2, 3}};
    struct Case {
        std::vector<Vector2> points;
        int index;
        bool loop;
        Vector2 expected;
    };
    // An open list continues in a straight line: index -1 mirrors the second point about the
    // first, 2 * (1, 1) - (2, 1) = (0, 1), and index 3 gives 2 * (2, 3) - (2, 1) = (2, 5). A
    // looped list wraps round instead. With a single point there is no direction to continue, so
    // that point is returned, and an empty list gives (0, 0).
    const Case cases[] = {
        {{}, 0, false, {0, 0}},   {{{4, 5}}, -3, false, {4, 5}}, {list, 1, false, {2, 1}}, {list, -1, false, {0, 1}},
        {list, -1, true, {2, 3}}, {list, 3, false, {2, 5}},      {list, 3, true, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineMeshBuilder::GetPoint(c.index, c.points, c.loop), c.expected)
            << "index " << c.index << (c.loop ? " looped" : "");
}
