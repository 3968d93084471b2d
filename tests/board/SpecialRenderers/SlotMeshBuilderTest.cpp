#include "board/SpecialRenderers/SlotMeshBuilder.h"

#include "engine/render/Mesh.h"

#include "tests/board/SpecialRenderers/MeshQuads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

using engine::Rect;
using engine::Vector2;
using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;

namespace {

// Every rectangle distinct, so a piece shows which one it took.
SlotFrame Frame(float size) {
    SlotFrame f;
    f.sizeLeft = f.sizeRight = f.sizeTop = f.sizeBottom = size;
    Rect* order[] = {&f.oTL, &f.oTR, &f.oBL, &f.oBR, &f.iTL, &f.iTR, &f.iBL, &f.iBR, &f.BL, &f.BR, &f.BB, &f.BT};
    float x = 0.0f;
    for (Rect* r : order) {
        *r = Rect(x, 0.5f, 0.05f, 0.25f);
        x += 0.08f;
    }
    return f;
}

int CountUsing(const std::vector<MeshQuad>& quads, const Rect& r) {
    int n = 0;
    for (const MeshQuad& q : quads)
        n += q.Uses(r) ? 1 : 0;
    return n;
}

bool Near(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

} // namespace

TEST(SlotMeshBuilderTest, PieceCountsFollowTheOutline) {
    struct Case {
        const char* what;
        std::vector<int2> cells;
        float size;
        float offset;
        int vertices;
        int triangles;
        int outer; // outer corner pieces
        int inner; // inner corner pieces
    };
    const int kMax = std::numeric_limits<std::int32_t>::max(), kMin = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {"no cells", {}, 0.1f, 0.0f, 0, 0, 0, 0},
        {"one cell", {{0, 0}}, 0.1f, 0.0f, 36, 18, 4, 0},
        {"one cell, no frame", {{0, 0}}, 0.0f, 0.0f, 4, 2, 0, 0},
        // 8 shared corners; 8 strips, 5 outer corners and the bend's inner corner.
        {"an L", {{0, 0}, {1, 0}, {0, 1}}, 0.1f, 0.0f, 8 + 4 * 14, 2 * 17, 5, 1},
        // The shared contact point; 8 strips, 6 outer corners, inner corners in both empty cells.
        {"a diagonal contact", {{0, 0}, {1, 1}}, 0.1f, 0.0f, 7 + 4 * 16, 2 * 18, 6, 2},
        // With an offset the two are framed apart: the lower one copies the contact point.
        {"a diagonal contact, offset", {{0, 0}, {1, 1}}, 0.1f, 0.05f, 8 + 4 * 16, 2 * 18, 8, 0},
        {"the other diagonal", {{1, 0}, {0, 1}}, 0.1f, 0.0f, 7 + 4 * 16, 2 * 18, 6, 2},
        // A 2 x 2 block: one outline, 8 strips and 4 outer corners.
        {"a block", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 0.1f, 0.0f, 9 + 4 * 12, 2 * 16, 4, 0},
        // Cells at the 32-bit limits are far apart: no neighbour across the wrap.
        {"cells at the limits", {{kMax, 0}, {kMin, 0}}, 0.1f, 0.0f, 72, 36, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlotFrame frame = Frame(c.size);
        frame.offsetLeft = frame.offsetRight = frame.offsetTop = frame.offsetBottom = c.offset;
        engine::Mesh mesh;
        SlotMeshBuilder::Build(c.cells, 1.0f, frame, mesh);
        EXPECT_EQ(mesh.vertexCount(), c.vertices);
        EXPECT_EQ(static_cast<int>(mesh.triangles.size()), 3 * c.triangles);
        EXPECT_EQ(mesh.Validate(), "");
        const std::vector<MeshQuad> quads = QuadsOf(mesh);
        int outer = 0, inner = 0;
        for (const Rect* r : {&frame.oTL, &frame.oTR, &frame.oBL, &frame.oBR})
            outer += CountUsing(quads, *r);
        for (const Rect* r : {&frame.iTL, &frame.iTR, &frame.iBL, &frame.iBR})
            inner += CountUsing(quads, *r);
        EXPECT_EQ(outer, c.outer);
        EXPECT_EQ(inner, c.inner);
    }
}

TEST(SlotMeshBuilderTest, OneCellHasItsStripsAndCornersOutsideItsFace) {
    SlotFrame frame = Frame(0.0f);
    frame.sizeLeft = 0.1f, frame.sizeRight = 0.15f, frame.sizeTop = 0.2f, frame.sizeBottom = 0.25f;
    engine::Mesh mesh;
    SlotMeshBuilder::Build({{0, 0}}, 1.0f, frame, mesh);
    const std::vector<MeshQuad> quads = QuadsOf(mesh);
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_TRUE(quads[0].IsFace()); // the face, then its pieces
    struct Piece {
        Vector2 centre, size;
        const Rect* rect;
    };
    const Piece pieces[] = {
        {{1.075f, 0.5f}, {0.15f, 1.0f}, &frame.BL},     {{0.5f, 1.1f}, {1.0f, 0.2f}, &frame.BB},
        {{-0.05f, 0.5f}, {0.1f, 1.0f}, &frame.BR},      {{0.5f, -0.125f}, {1.0f, 0.25f}, &frame.BT},
        {{1.075f, 1.1f}, {0.15f, 0.2f}, &frame.oBR},    {{-0.05f, 1.1f}, {0.1f, 0.2f}, &frame.oBL},
        {{-0.05f, -0.125f}, {0.1f, 0.25f}, &frame.oTL}, {{1.075f, -0.125f}, {0.15f, 0.25f}, &frame.oTR},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(testing::Message() << "piece at " << p.centre.x << ", " << p.centre.y);
        const std::vector<MeshQuad> at = QuadsAt(quads, p.centre);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_TRUE(Near(at[0].Size(), p.size));
        EXPECT_TRUE(at[0].Uses(*p.rect));
    }
    // Faces tile the first texture once per cell; the second set marks them as faces.
    EXPECT_EQ(mesh.uv[static_cast<std::size_t>(quads[0].tr)], Vector2(1.0f, 1.0f));
    EXPECT_EQ(mesh.uv2[static_cast<std::size_t>(quads[0].tr)], Vector2(-1.0f, 0.0f));
}

TEST(SlotMeshBuilderTest, AnLGetsItsInnerCornerInTheBendAndLongerStripsBesideIt) {
    const SlotFrame frame = Frame(0.1f);
    engine::Mesh mesh;
    SlotMeshBuilder::Build({{0, 0}, {1, 0}, {0, 1}}, 1.0f, frame, mesh);
    const std::vector<MeshQuad> quads = QuadsOf(mesh);
    const std::vector<MeshQuad> bend = QuadsAt(quads, {1.05f, 1.05f});
    ASSERT_EQ(bend.size(), 1u);
    EXPECT_TRUE(bend[0].Uses(frame.iTL));
    EXPECT_TRUE(Near(bend[0].Size(), {0.1f, 0.1f}));
    // The top strip of (1, 0) reaches on under the bend, by the left frame's size; its right
    // end has no diagonal neighbour and stays.
    const std::vector<MeshQuad> top = QuadsAt(quads, {1.45f, 1.05f});
    ASSERT_EQ(top.size(), 1u);
    EXPECT_TRUE(Near(top[0].min, {0.9f, 1.0f}));
    EXPECT_TRUE(Near(top[0].max, {2.0f, 1.1f}));
    EXPECT_TRUE(top[0].Uses(frame.BB));
    // The right strip of (0, 1) reaches down under the bend.
    const std::vector<MeshQuad> right = QuadsAt(quads, {1.05f, 1.45f});
    ASSERT_EQ(right.size(), 1u);
    EXPECT_TRUE(Near(right[0].min, {1.0f, 0.9f}));
    EXPECT_TRUE(right[0].Uses(frame.BL));
}

TEST(SlotMeshBuilderTest, DiagonalContactsShareTheirPointOnlyWithoutOffsets) {
    SlotFrame frame = Frame(0.0f);
    frame.sizeLeft = 0.1f, frame.sizeRight = 0.15f, frame.sizeTop = 0.2f, frame.sizeBottom = 0.25f;
    engine::Mesh mesh;
    SlotMeshBuilder::Build({{0, 0}, {1, 1}}, 1.0f, frame, mesh);
    std::vector<MeshQuad> quads = QuadsOf(mesh);
    // Faces in key order: (1, 1) has key -99, (0, 0) has 0.
    const MeshQuad upper = quads[0], lower = quads[0 + 1 + 4 + 3];
    ASSERT_TRUE(upper.IsFace());
    ASSERT_TRUE(lower.IsFace());
    EXPECT_EQ(lower.tr, upper.bl);
    // The empty cell (0, 1) gets its inner corner at the contact, and so does (1, 0).
    const std::vector<MeshQuad> left = QuadsAt(quads, {0.95f, 1.1f});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].Uses(frame.iTR));
    const std::vector<MeshQuad> below = QuadsAt(quads, {1.075f, 0.875f});
    ASSERT_EQ(below.size(), 1u);
    EXPECT_TRUE(below[0].Uses(frame.iBL));

    frame.offsetLeft = 0.01f, frame.offsetRight = 0.02f, frame.offsetTop = 0.03f, frame.offsetBottom = 0.04f;
    SlotMeshBuilder::Build({{0, 0}, {1, 1}}, 1.0f, frame, mesh);
    quads = QuadsOf(mesh);
    const MeshQuad a = quads[0], b = quads[0 + 1 + 4 + 4];
    ASSERT_TRUE(a.IsFace());
    ASSERT_TRUE(b.IsFace());
    EXPECT_NE(b.tr, a.bl);
    // Each moved away from the contact by its own offsets.
    EXPECT_TRUE(Near(b.max, {0.98f, 0.97f}));
    EXPECT_TRUE(Near(a.min, {1.01f, 1.04f}));
}

TEST(SlotMeshBuilderTest, OffsetsPullTheOutlineInAndTheFrameFollows) {
    SlotFrame frame = Frame(0.1f);
    frame.offsetLeft = 0.01f, frame.offsetRight = 0.02f, frame.offsetTop = 0.03f, frame.offsetBottom = 0.04f;
    engine::Mesh mesh;
    SlotMeshBuilder::Build({{0, 0}, {1, 0}}, 2.0f, frame, mesh);
    const std::vector<MeshQuad> quads = QuadsOf(mesh);
    // The shared edge between the two cells stays; the outer corners move both ways.
    const MeshQuad& first = quads[0];
    ASSERT_TRUE(first.IsFace());
    EXPECT_TRUE(Near(first.min, {0.02f, 0.08f}));
    EXPECT_TRUE(Near(first.max, {2.0f, 1.94f}));
    // The left strip hugs the moved edge and is as tall as it.
    const std::vector<MeshQuad> left = QuadsAt(quads, {0.02f - 0.1f, 1.01f});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(Near(left[0].Size(), {0.2f, 1.86f}));
    // The first UV set counts cells, whatever the spacing.
    EXPECT_TRUE(Near(mesh.uv[static_cast<std::size_t>(first.tr)], {1.0f, 0.97f}));
}

TEST(SlotMeshBuilderTest, FacesAreOrderedByRowsFromTheTop) {
    engine::Mesh mesh;
    SlotMeshBuilder::Build({{0, 0}, {0, 2}, {0, 1}}, 1.0f, Frame(0.0f), mesh);
    const std::vector<MeshQuad> quads = QuadsOf(mesh);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].min.y, 2.0f);
    EXPECT_FLOAT_EQ(quads[1].min.y, 1.0f);
    EXPECT_FLOAT_EQ(quads[2].min.y, 0.0f);
}

TEST(SlotMeshBuilderTest, RectanglesBySide) {
    const SlotFrame f = Frame(0.1f);
    struct Case {
        Side side;
        const Rect* outer; // null: "The side is straight"
        const Rect* inner;
        const Rect* border; // null: "The side is not straight"
    };
    const Case cases[] = {
        {Side::TopRight, &f.oBR, &f.iTL, nullptr},   {Side::TopLeft, &f.oBL, &f.iTR, nullptr},
        {Side::BottomLeft, &f.oTL, &f.iBR, nullptr}, {Side::BottomRight, &f.oTR, &f.iBL, nullptr},
        {Side::Right, nullptr, nullptr, &f.BR},      {Side::Top, nullptr, nullptr, &f.BT},
        {Side::Left, nullptr, nullptr, &f.BL},       {Side::Bottom, nullptr, nullptr, &f.BB},
    };
    const auto message = [](auto call) -> std::string {
        try {
            call();
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "no failure";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        if (c.outer) {
            EXPECT_EQ(&f.OuterCornerRect(c.side), c.outer);
            EXPECT_EQ(&f.InnerCornerRect(c.side), c.inner);
            EXPECT_EQ(message([&] { f.BorderRect(c.side); }), "The side is not straight");
            EXPECT_EQ(f.BorderSize(c.side), 0.0f);
        } else {
            EXPECT_EQ(&f.BorderRect(c.side), c.border);
            EXPECT_EQ(message([&] { f.OuterCornerRect(c.side); }), "The side is straight");
            EXPECT_EQ(message([&] { f.InnerCornerRect(c.side); }), "The side is straight");
        }
    }
}
