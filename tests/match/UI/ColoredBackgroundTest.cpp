/*
 * Drives one background component through engine frames and reads the result from the Image on the
 * same object. Each fade is started by SetTargetColor or SetEmpty, RunFor advances the time, and
 * the red channel shows how far the fade has come, since blue is 1 at both ends. The last check
 * calls the static colour function directly, without frames.
 */
#include "match/UI/ColoredBackground.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace {

using ColoredBackgroundTest = EngineTest;

TEST_F(ColoredBackgroundTest, FadesToTheTintByPowerOverItsDelayAndBack) {
    engine::GameObject& object = engine::GameObject::Create("Background");
    engine::Image& image = object.AddComponent<engine::Image>();
    image.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    ColoredBackground& background = object.AddComponent<ColoredBackground>();
    background.emptyColor = {1.0f, 1.0f, 1.0f, 1.0f};
    background.delay = 0.5f;
    EXPECT_EQ(ColoredBackground::main.Get(), &background);

    background.SetTargetColor({0.0f, 0.0f, 1.0f, 1.0f}, 3.0f); // power clamped to 1
    // Half of the 0.5 s delay, so red is near 1 - 0.5; the tolerance allows for time moving in
    // whole frames.
    RunFor(0.25f);
    EXPECT_NEAR(image.color().r, 0.5f, 0.05f);
    EXPECT_EQ(image.color().b, 1.0f);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(image.color().r, 0.0f);
    RunFor(1.0f); // and stays
    EXPECT_FLOAT_EQ(image.color().r, 0.0f);

    background.SetTargetColor({0.0f, 0.0f, 1.0f, 1.0f}, 0.5f); // half way from empty
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(image.color().r, 0.5f);
    background.SetEmpty();
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(image.color().r, 1.0f);

    EXPECT_EQ(ColoredBackground::ColorAt({0, 0, 0, 1}, {1, 1, 1, 1}, 5.0f, 0.0f).r, 1.0f); // no delay: at once
}

} // namespace
