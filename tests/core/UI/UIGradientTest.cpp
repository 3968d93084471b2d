/*
 * Checks the colours a gradient gives to mesh vertices, first through an image that rebuilds its
 * mesh, then by calling ModifyMesh on a bare mesh. A vertex is coloured by its place between the
 * lowest and highest point along the chosen axis, shifted by the offset.
 */
#include "core/UI/UIGradient.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace {

using UIGradientTest = EngineTest;

TEST_F(UIGradientTest, ColoursEachCornerByItsPlaceAlongTheAxis) {
    struct Case {
        GradientDirection direction;
        float offset;
        float topLeft, topRight, bottomRight, bottomLeft; // expected red of each corner
    };
    // Start red 0 (black), end red 1: the red channel is t.
    const Case cases[] = {
        {GradientDirection::Vertical, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
        {GradientDirection::Horizontal, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {GradientDirection::Vertical, 0.25f, 0.75f, 0.75f, 0.0f, 0.0f},
        {GradientDirection::Horizontal, -0.5f, 0.5f, 1.0f, 1.0f, 0.5f},
    };
    // The red expected is the place along the axis minus the offset, clamped to 0 and 1. Vertical
    // runs from the bottom up, so an offset of 0.25 gives 0.75 at the top and -0.25, clamped to 0,
    // at the bottom. Horizontal with -0.5 gives 0.5 on the left and 1.5, clamped to 1, on the
    // right.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction) * 100 + static_cast<int>(c.offset * 100));
        engine::GameObject& go = engine::GameObject::Create("G");
        go.AddComponent<engine::RectTransform>().SetSizeDelta({100.0f, 40.0f});
        auto& image = go.AddComponent<engine::Image>();
        auto& gradient = go.AddComponent<UIGradient>();
        gradient.GradientType = c.direction;
        gradient.Offset = c.offset;
        gradient.StartColor = engine::Color::Black();
        gradient.EndColor = engine::Color::White();
        // The fields are plain values, so the graphic has to be told to rebuild before GetMesh is
        // read.
        gradient.SetGraphicDirty();
        const engine::VertexHelper& mesh = image.GetMesh();
        ASSERT_EQ(mesh.QuadCount(), 1u);
        // The same order as the vertices of a quad: clockwise from the top left.
        const float expected[4] = {c.topLeft, c.topRight, c.bottomRight, c.bottomLeft};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(mesh.Vertex(i).color.r, expected[i]) << "corner " << i;
    }
}

TEST_F(UIGradientTest, AFlatMeshTakesTheStartColourInsteadOfDividingByZero) {
    engine::VertexHelper mesh;
    // Both corners have y = 5, so the mesh has no height to divide by, while its width is still
    // 10.
    mesh.AddRect({0.0f, 5.0f}, {10.0f, 5.0f}, engine::Color::White());
    UIGradient gradient;
    gradient.StartColor = engine::Color::Red();
    gradient.EndColor = engine::Color::Blue();
    gradient.ModifyMesh(mesh);
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i)
        EXPECT_EQ(mesh.Vertex(i).color, engine::Color::Red());
}

} // namespace
