/*
 * Checks easing curves as plain functions from a float to a float. A table of named curves drives
 * the test of the two end points, and a second table pins chosen values between and beyond them.
 * Both loops call through the same function type and compare with a tolerance, since the results
 * are rounded floats.
 */
#include "core/Assistants/GameCore/EasingFunctions.h"

#include <gtest/gtest.h>

using Tavrik::GameCore::EasingFunctions;

namespace {

struct Curve {
    const char* name;
    EasingFunctions::Function f;
};

// The end point test covers just the curves listed here, so a new curve needs a row; the name is
// there to identify it in a failure.
const Curve curves[] = {
    {"linear", EasingFunctions::linear},
    {"easeInQuad", EasingFunctions::easeInQuad},
    {"easeOutQuad", EasingFunctions::easeOutQuad},
    {"easeInOutQuad", EasingFunctions::easeInOutQuad},
    {"easeInCubic", EasingFunctions::easeInCubic},
    {"easeOutCubic", EasingFunctions::easeOutCubic},
    {"easeInOutCubic", EasingFunctions::easeInOutCubic},
    {"easeInQuart", EasingFunctions::easeInQuart},
    {"easeOutQuart", EasingFunctions::easeOutQuart},
    {"easeInOutQuart", EasingFunctions::easeInOutQuart},
    {"easeInQuint", EasingFunctions::easeInQuint},
    {"easeOutQuint", EasingFunctions::easeOutQuint},
    {"easeInOutQuint", EasingFunctions::easeInOutQuint},
    {"easeInElastic", EasingFunctions::easeInElastic},
    {"easeOutElastic", EasingFunctions::easeOutElastic},
    {"easeInOutElastic", EasingFunctions::easeInOutElastic},
};

} // namespace

TEST(EasingFunctionsTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(0.0f), 0.0f, 1e-6f);
        // The elastic formula alone would miss this: at t = 1 it gives 1 + 2^(-10) sin(3.5 pi),
        // about 0.99902, far outside the tolerance.
        EXPECT_NEAR(c.f(1.0f), 1.0f, 1e-6f);
    }
}

TEST(EasingFunctionsTest, ValuesInsideTheCurve) {
    struct Case {
        EasingFunctions::Function f;
        float t;
        float expected;
    };
    // The in-out rows sit on either side of the middle and mirror each other: easeInOutCubic gives
    // 4 * 0.25^3 = 0.0625 at 0.25 and 1 - 0.0625 = 0.9375 at 0.75. For easeOutElastic at 0.25 the
    // sine is 1, leaving 1 + 2^(-2.5); easeInElastic at 0.75 is one minus that. The last two rows
    // show that easeInOutElastic holds its end values outside 0 to 1.
    const Case cases[] = {
        {EasingFunctions::easeInQuad, 0.5f, 0.25f},
        {EasingFunctions::easeOutQuad, 0.5f, 0.75f},
        {EasingFunctions::easeInOutQuad, 0.25f, 0.125f},
        {EasingFunctions::easeInOutQuad, 0.75f, 0.875f},
        {EasingFunctions::easeInCubic, 0.5f, 0.125f},
        {EasingFunctions::easeOutCubic, 0.5f, 0.875f},
        {EasingFunctions::easeInOutCubic, 0.25f, 0.0625f},
        {EasingFunctions::easeInOutCubic, 0.75f, 0.9375f},
        {EasingFunctions::easeInQuart, 0.5f, 0.0625f},
        {EasingFunctions::easeOutQuart, 0.5f, 0.9375f},
        {EasingFunctions::easeInOutQuart, 0.25f, 0.03125f},
        {EasingFunctions::easeInOutQuart, 0.75f, 0.96875f},
        {EasingFunctions::easeInQuint, 0.5f, 0.03125f},
        {EasingFunctions::easeOutQuint, 0.5f, 0.96875f},
        {EasingFunctions::easeInOutQuint, 0.25f, 0.015625f},
        {EasingFunctions::easeInOutQuint, 0.75f, 0.984375f},
        // 2^(-10t) sin(4 pi (t - 0.125)) + 1
        {EasingFunctions::easeOutElastic, 0.125f, 1.0f},
        {EasingFunctions::easeOutElastic, 0.25f, 1.0f + 0.17677670f},
        {EasingFunctions::easeInElastic, 0.75f, -0.17677670f},
        // Both halves meet at one half.
        {EasingFunctions::easeInOutElastic, 0.5f, 0.5f},
        {EasingFunctions::easeInOutElastic, 0.49999f, 0.5f},
        {EasingFunctions::easeInOutElastic, 0.50001f, 0.5f},
        {EasingFunctions::easeInOutElastic, -2.0f, 0.0f},
        {EasingFunctions::easeInOutElastic, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(c.f(c.t), c.expected, 1e-4f);
    }
}
