/*
 * Checks that CutoutMaskUI reverses the stencil comparison of an ordinary image, so it draws where
 * the mask is not.
 */
#include "core/UI/CutoutMaskUI.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace {

using CutoutMaskUITest = EngineTest;

TEST_F(CutoutMaskUITest, DrawsOutsideTheMaskWhileAPlainImageDrawsInside) {
    engine::GameObject& go = engine::GameObject::Create("Cutout");
    go.AddComponent<engine::RectTransform>();
    auto& cutout = go.AddComponent<CutoutMaskUI>();
    // Asking through the base type shows that the override is reached by code that knows only
    // images.
    engine::Image& asImage = cutout;
    EXPECT_EQ(asImage.stencilComparison(), engine::CompareFunction::NotEqual);
    // Pins the numeric value as well as the name of the comparison.
    EXPECT_EQ(static_cast<int>(asImage.stencilComparison()), 6);

    engine::GameObject& other = engine::GameObject::Create("Plain");
    other.AddComponent<engine::RectTransform>();
    EXPECT_EQ(other.AddComponent<engine::Image>().stencilComparison(), engine::CompareFunction::Equal);
}

} // namespace
