/*
 * Builds wall meshes from lists of vertical and horizontal bars and checks the quads that come
 * out. The bars come first in the mesh and the square caps at their ends follow, so the tests read
 * positions by quad index. The style decides the texture rectangle and whether caps are added, and
 * the spacing turns cell coordinates into mesh positions.
 */
#include "board/SpecialRenderers/BorderMeshBuilder.h"

#include "engine/render/Mesh.h"

#include "tests/board/SpecialRenderers/MeshQuads.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vector2;
using Tavrik::GameCore::int2;

namespace {

bool Near(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

// Keeps the order of the quads in the mesh, so a comparison by index checks their order as well as
// their places.
std::vector<Vector2> Centres(const engine::Mesh& mesh) {
    std::vector<Vector2> out;
    for (const MeshQuad& q : QuadsOf(mesh))
        out.push_back(q.Centre());
    return out;
}

} // namespace

TEST(BorderMeshBuilderTest, BarsThenCapsAtTheEndsOfEachRun) {
    WallBarStyle style;
    engine::Mesh mesh;
    // Vertical bars on the left of (2, 3) and (2, 0); a run of two horizontal bars under (0, 0)
    // and (1, 0), whose right end is where the bar of (2, 0) starts: one cap there.
    BorderMeshBuilder::Build({{2, 3}, {2, 0}}, {{0, 0}, {1, 0}}, 2.0f, style, mesh);
    // With spacing 2 the cell (2, 3) starts at (4, 6), so the bar on its left is centred at (4, 7)
    // with caps at (4, 6) and (4, 8). No cap stands at (2, 0), where the two horizontal bars meet
    // inside their run.
    const std::vector<Vector2> expected = {
        {4, 7}, {4, 1}, {1, 0}, {3, 0},         // bars, at spacing 2
        {0, 0}, {4, 0}, {4, 6}, {4, 8}, {4, 2}, // caps: the run's ends, then the vertical bars' ends
    };
    const std::vector<Vector2> centres = Centres(mesh);
    ASSERT_EQ(centres.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(Near(centres[i], expected[i])) << i << ": " << centres[i].x << ", " << centres[i].y;
    const std::vector<MeshQuad> quads = QuadsOf(mesh);
    EXPECT_TRUE(Near(quads[0].Size(), {0.4f, 2.0f}));
    EXPECT_TRUE(Near(quads[2].Size(), {2.0f, 0.4f}));
    EXPECT_TRUE(Near(quads[4].Size(), {0.4f, 0.4f}));
    EXPECT_TRUE(mesh.uv2.empty());
    EXPECT_EQ(mesh.Validate(), "");
}

TEST(BorderMeshBuilderTest, TextureRectanglesAreMeasuredFromTheTop) {
    WallBarStyle style;
    // The rectangle spans 0.2 to 0.6 from the top, which becomes v 0.8 and 0.4 after subtracting
    // from 1. The quad's lower vertices take 0.8 and its upper ones 0.4, while u runs from 0.1 to
    // 0.1 + 0.3 = 0.4.
    style.vB = engine::Rect(0.1f, 0.2f, 0.3f, 0.4f);
    // Without caps the mesh is a single quad, so uv 0 to 3 belong to the bar.
    style.corners = false;
    engine::Mesh mesh;
    BorderMeshBuilder::Build({{0, 0}}, {}, 1.0f, style, mesh);
    ASSERT_EQ(mesh.vertexCount(), 4);
    const Vector2 bl = mesh.uv[0], br = mesh.uv[1], tl = mesh.uv[2], tr = mesh.uv[3];
    EXPECT_TRUE(Near(bl, {0.1f, 0.8f}));
    EXPECT_TRUE(Near(br, {0.4f, 0.8f}));
    EXPECT_TRUE(Near(tl, {0.1f, 0.4f}));
    EXPECT_TRUE(Near(tr, {0.4f, 0.4f}));
}

TEST(BorderMeshBuilderTest, CapsOnlyWhenAskedAndSized) {
    struct Case {
        bool corners;
        Vector2 scale;
        int quads;
    };
    // One bar with a cap at both ends makes 3 quads, or 12 vertices. A zero in either axis of the
    // scale drops both caps, just as the flag does.
    for (const Case& c : {Case{true, {0.2f, 0.2f}, 3}, Case{false, {0.2f, 0.2f}, 1}, Case{true, {0.0f, 0.2f}, 1},
                          Case{true, {0.2f, 0.0f}, 1}}) {
        WallBarStyle style;
        style.corners = c.corners;
        style.cornerScale = c.scale;
        engine::Mesh mesh;
        BorderMeshBuilder::Build({}, {{5, 5}}, 1.0f, style, mesh);
        EXPECT_EQ(mesh.vertexCount(), 4 * c.quads) << c.corners << " " << c.scale.x << " " << c.scale.y;
    }
}
