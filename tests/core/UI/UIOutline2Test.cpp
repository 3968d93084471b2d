/*
 * Checks an outline made by repeating a graphic's quads in a circle around it. ModifyMesh puts one
 * tinted copy per side in front of the original in the mesh order, shifted along the directions
 * that Directions supplies for that number of sides. The meshes are built by hand, so no objects
 * or frames are involved.
 */
#include "core/UI/UIOutline2.h"

#include "engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using UIOutline2Test = EngineTest;

TEST_F(UIOutline2Test, DrawsShiftedCopiesBehindTheGraphic) {
    const int sideCounts[] = {1, 4, 9};
    for (int sides : sideCounts) {
        SCOPED_TRACE(sides);
        engine::VertexHelper mesh;
        // The 7 marks the element the quad belongs to; the copies have to carry it as well.
        mesh.AddRect({0.0f, 0.0f}, {10.0f, 10.0f}, engine::Color::White(), 7);
        // Copied by value, because ModifyMesh rearranges the mesh it came from.
        const engine::UIQuad original = mesh.Quad(0);
        UIOutline2 outline;
        outline.sides = sides;
        outline.outlineSize = 2.0f;
        outline.outlineColor = engine::Color::Red();
        outline.ModifyMesh(mesh);
        ASSERT_EQ(mesh.QuadCount(), static_cast<std::size_t>(sides + 1));
        // The graphic itself stays last, so it draws in front.
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(mesh.Quad(static_cast<std::size_t>(sides)).v[k].position, original.v[k].position);
            EXPECT_EQ(mesh.Quad(static_cast<std::size_t>(sides)).v[k].color, engine::Color::White());
        }
        for (int i = 0; i < sides; ++i) {
            // The copies start to the right and go counter-clockwise in equal steps. With 4 sides,
            // copy 1 is at a quarter turn and moves by (0, 2).
            const float angle = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
            const engine::UIQuad& copy = mesh.Quad(static_cast<std::size_t>(i));
            EXPECT_EQ(copy.element, 7);
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_NEAR(copy.v[k].position.x, original.v[k].position.x + 2.0f * std::cos(angle), 1e-5f);
                EXPECT_NEAR(copy.v[k].position.y, original.v[k].position.y + 2.0f * std::sin(angle), 1e-5f);
                EXPECT_EQ(copy.v[k].color, engine::Color::Red());
            }
        }
    }
}

TEST_F(UIOutline2Test, KeepsOneDirectionListPerSideCount) {
    // Comparing addresses proves that the list is kept and not computed for each call. The first
    // reference is still read after other counts were asked for, so adding a list must not move
    // the ones already there.
    const auto& nine = UIOutline2::Directions(9);
    EXPECT_EQ(&nine, &UIOutline2::Directions(9));
    EXPECT_NE(&nine, &UIOutline2::Directions(4));
    EXPECT_EQ(nine.size(), 9u);
    EXPECT_TRUE(UIOutline2::Directions(0).empty());
    EXPECT_TRUE(UIOutline2::Directions(-3).empty());
}

// Zero sides must not cost the graphic its own quad.
TEST_F(UIOutline2Test, NoSidesLeavesTheMeshAlone) {
    engine::VertexHelper mesh;
    mesh.AddRect({0.0f, 0.0f}, {1.0f, 1.0f}, engine::Color::White());
    UIOutline2 outline;
    outline.sides = 0;
    outline.ModifyMesh(mesh);
    EXPECT_EQ(mesh.QuadCount(), 1u);
}

} // namespace
