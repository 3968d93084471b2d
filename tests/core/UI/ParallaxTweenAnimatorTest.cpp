/*
 * Checks a tween that moves an object between stored start and end values, both through the static
 * angle interpolation and through components on live objects. Apply writes the blend for a
 * progress value to the transform and the sprite, limited to the properties switched on. The start
 * and end values can also be captured from the object as it stands and then swapped by Inverse. No
 * frames run: each call takes effect at once.
 */
#include "core/UI/ParallaxTweenAnimator.h"

#include "engine/EngineFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <gtest/gtest.h>

namespace {

using ParallaxTweenAnimatorTest = EngineTest;

TEST_F(ParallaxTweenAnimatorTest, AnglesTurnTheShorterWay) {
    struct Case {
        float from, to, t, expected;
    };
    // The difference is wrapped to the shorter way before it is scaled, but the result isn't
    // wrapped: 350 to 10 is +20, so halfway is 360, not 0. From 10 to 350 it is -20, giving 0.
    // Progress is clamped, so 2 gives the end and -1 the start, and 720 degrees counts as no turn.
    const Case cases[] = {
        {350.0f, 10.0f, 0.5f, 360.0f}, {10.0f, 350.0f, 0.5f, 0.0f}, {0.0f, 90.0f, 0.5f, 45.0f},
        {0.0f, 90.0f, 2.0f, 90.0f},    {0.0f, 90.0f, -1.0f, 0.0f},  {0.0f, 720.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ParallaxTweenAnimator::LerpAngle(c.from, c.to, c.t), c.expected, 1e-4f)
            << c.from << " -> " << c.to << " at " << c.t;
}

TEST_F(ParallaxTweenAnimatorTest, AppliesOnlyTheSwitchedOnPropertiesAtClampedProgress) {
    engine::GameObject& go = engine::GameObject::Create("Tween");
    auto& sprite = go.AddComponent<engine::SpriteRenderer>();
    auto& tween = go.AddComponent<ParallaxTweenAnimator>();
    tween.position = true;
    tween.startPosition = {0.0f, 0.0f, 0.0f};
    tween.endPosition = {10.0f, 20.0f, 0.0f};
    tween.color = true;
    tween.startColor = engine::Color::Black();
    tween.endColor = engine::Color::White();
    // The end scale is set although scaling is off, so a tween that ignored the switch would show
    // as a scale other than 1.
    tween.scale = false;
    tween.endScale = {5.0f, 5.0f, 5.0f};

    tween.Apply(0.5f);
    EXPECT_EQ(go.transform().localPosition(), engine::Vector3(5.0f, 10.0f, 0.0f));
    EXPECT_FLOAT_EQ(sprite.color.r, 0.5f);
    EXPECT_EQ(go.transform().localScale(), engine::Vector3(1.0f, 1.0f, 1.0f));

    // Progress 3 is clamped to 1; unclamped it would put x at 30.
    tween.Apply(3.0f);
    EXPECT_EQ(go.transform().localPosition(), engine::Vector3(10.0f, 20.0f, 0.0f));
    tween.SetStart();
    EXPECT_EQ(go.transform().localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(sprite.color, engine::Color::Black());
}

TEST_F(ParallaxTweenAnimatorTest, InverseSwapsPositionAndScaleAndCurrentValuesAreStored) {
    engine::GameObject& go = engine::GameObject::Create("Tween");
    auto& tween = go.AddComponent<ParallaxTweenAnimator>();
    go.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    go.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    tween.GetStartFromCurrent();
    go.transform().SetLocalPosition({4.0f, 5.0f, 6.0f});
    tween.GetEndFromCurrent();
    EXPECT_EQ(tween.startPosition, engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(tween.endPosition, engine::Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(tween.startScale, engine::Vector3(2.0f, 2.0f, 2.0f));

    // The end scale is made different from the captured start of 2, or the swap would leave no
    // trace.
    tween.endScale = {3.0f, 3.0f, 3.0f};
    tween.startRotation = 10.0f;
    tween.endRotation = 20.0f;
    tween.Inverse();
    EXPECT_EQ(tween.startPosition, engine::Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(tween.endPosition, engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(tween.startScale, engine::Vector3(3.0f, 3.0f, 3.0f));
    EXPECT_EQ(tween.endScale, engine::Vector3(2.0f, 2.0f, 2.0f));
    // Inverse leaves the rotation alone: the start stays 10 and doesn't become 20.
    EXPECT_FLOAT_EQ(tween.startRotation, 10.0f);
}

} // namespace
