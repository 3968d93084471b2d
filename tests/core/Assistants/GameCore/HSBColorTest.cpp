/*
 * Checks conversion between RGB and hue, saturation and brightness, and blending between two such
 * colours. Hue is stored as a fraction of a full turn, so 120 degrees is 1/3. The conversion table
 * is run in both directions, while separate tests cover hues outside one turn, blending across the
 * wrap at 360 degrees, and ends whose hue means nothing.
 */
#include "core/Assistants/GameCore/HSBColor.h"

#include <gtest/gtest.h>

using Tavrik::GameCore::HSBColor;

namespace {

// Alpha is compared exactly because conversion copies it, while the other channels go through
// arithmetic.
void ExpectColorNear(const engine::Color& actual, const engine::Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_EQ(actual.a, expected.a);
}

} // namespace

TEST(HSBColorTest, FromColorAndBack) {
    struct Case {
        engine::Color colour;
        HSBColor expected;
    };
    // For (0.8, 0.4, 0.2) the maximum is 0.8 and the spread 0.6, so hue is 60 * (0.4 - 0.2) / 0.6
    // = 20 degrees and saturation 0.6 / 0.8 = 0.75. With red as maximum and blue over green the
    // hue would be negative, so a turn is added: -30 becomes 330.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}},
        {{0.0f, 1.0f, 0.0f, 0.5f}, {1.0f / 3.0f, 1.0f, 1.0f, 0.5f}},
        {{0.0f, 0.0f, 1.0f, 1.0f}, {2.0f / 3.0f, 1.0f, 1.0f, 1.0f}},
        {{1.0f, 1.0f, 0.0f, 1.0f}, {1.0f / 6.0f, 1.0f, 1.0f, 1.0f}},     // green counts as the maximum first
        {{1.0f, 0.0f, 0.5f, 1.0f}, {330.0f / 360.0f, 1.0f, 1.0f, 1.0f}}, // red maximum, blue over green
        {{0.8f, 0.4f, 0.2f, 1.0f}, {20.0f / 360.0f, 0.75f, 0.8f, 1.0f}},
        {{0.25f, 0.5f, 0.5f, 1.0f}, {180.0f / 360.0f, 0.5f, 0.5f, 1.0f}},
        {{0.5f, 0.5f, 0.5f, 0.2f}, {0.0f, 0.0f, 0.5f, 0.2f}}, // grey: no hue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.ToString());
        const HSBColor hsb(c.colour);
        EXPECT_NEAR(hsb.h, c.expected.h, 1e-6f);
        EXPECT_NEAR(hsb.s, c.expected.s, 1e-6f);
        EXPECT_NEAR(hsb.b, c.expected.b, 1e-6f);
        EXPECT_EQ(hsb.a, c.expected.a);
        ExpectColorNear(hsb.ToColor(), c.colour);
    }

    // Black has no hue or saturation; alpha is still copied.
    EXPECT_EQ(HSBColor::FromColor({0.0f, 0.0f, 0.0f, 0.3f}), HSBColor(0.0f, 0.0f, 0.0f, 0.3f));
}

TEST(HSBColorTest, ToColorEdges) {
    ExpectColorNear(HSBColor(0.5f, 0.0f, 0.4f).ToColor(), {0.4f, 0.4f, 0.4f, 1.0f});
    ExpectColorNear(HSBColor(1.0f, 1.0f, 1.0f).ToColor(), {1.0f, 0.0f, 0.0f, 1.0f});       // a full turn is red
    ExpectColorNear(HSBColor(1.1f, 1.0f, 1.0f).ToColor(), {0.0f, 0.0f, 0.0f, 1.0f});       // past it: black
    ExpectColorNear(HSBColor(-0.1f, 1.0f, 1.0f).ToColor(), {1.0f, 0.0f, 0.0f, 1.0f});      // negative: first row
    ExpectColorNear(HSBColor(0.0f, 1.0f, 2.0f, 0.5f).ToColor(), {1.0f, 0.0f, 0.0f, 0.5f}); // clamped
}

TEST(HSBColorTest, LerpTurnsTheShortWayRound) {
    // The short way is 72 degrees upwards through 360. A quarter of it gives 324 + 18 = 342, and
    // three quarters gives 378, which wraps to 18.
    const HSBColor from(0.9f, 1.0f, 1.0f); // 324 degrees
    const HSBColor to(0.1f, 1.0f, 1.0f);   // 36 degrees
    EXPECT_NEAR(HSBColor::Lerp(from, to, 0.25f).h, 342.0f / 360.0f, 1e-5f);
    EXPECT_NEAR(HSBColor::Lerp(from, to, 0.5f).h, 1.0f, 1e-5f); // 360 stays 360
    EXPECT_NEAR(HSBColor::Lerp(from, to, 0.75f).h, 18.0f / 360.0f, 1e-5f);
    // A factor above 1 is clamped, so the result is the target hue.
    EXPECT_NEAR(HSBColor::Lerp(from, to, 5.0f).h, to.h, 1e-5f);

    // Exactly half a turn keeps the increasing way.
    EXPECT_NEAR(HSBColor::Lerp(HSBColor(0.0f, 1.0f, 1.0f), HSBColor(0.5f, 1.0f, 1.0f), 0.5f).h, 0.25f, 1e-6f);
    // From 180 to 0 the tie goes up towards 360, so the middle is 270 degrees, or 0.75.
    EXPECT_NEAR(HSBColor::Lerp(HSBColor(0.5f, 1.0f, 1.0f), HSBColor(0.0f, 1.0f, 1.0f), 0.5f).h, 0.75f, 1e-6f);
}

TEST(HSBColorTest, LerpWithBlackOrGreyEnds) {
    // Black carries no usable hue or saturation, so both come from the other end, whichever side
    // black is on; brightness and alpha still blend.
    const HSBColor black(0.7f, 0.2f, 0.0f, 0.0f);
    const HSBColor blue(2.0f / 3.0f, 1.0f, 1.0f, 1.0f);
    const HSBColor mid = HSBColor::Lerp(black, blue, 0.5f);
    EXPECT_EQ(mid.h, blue.h);
    EXPECT_EQ(mid.s, blue.s);
    EXPECT_EQ(mid.b, 0.5f);
    EXPECT_EQ(mid.a, 0.5f);
    EXPECT_EQ(HSBColor::Lerp(blue, black, 0.5f).h, blue.h);

    // Grey lends no hue, but its saturation of 0 is real and blends: halfway from 1 is 0.5.
    const HSBColor grey(0.3f, 0.0f, 0.5f);
    const HSBColor towardsGrey = HSBColor::Lerp(blue, grey, 0.5f);
    EXPECT_EQ(towardsGrey.h, blue.h);
    EXPECT_EQ(towardsGrey.s, 0.5f);
    EXPECT_EQ(HSBColor::Lerp(grey, blue, 0.5f).h, blue.h);
}

TEST(HSBColorTest, LerpEndsForHugeHues) {
    const HSBColor huge(1e30f, 1.0f, 1.0f);
    // At this size a float cannot resolve single turns, so just the range is checked; a NaN would
    // fail both comparisons.
    const float h = HSBColor::Lerp(huge, HSBColor(0.5f, 1.0f, 1.0f), 0.5f).h;
    EXPECT_GE(h, 0.0f);
    EXPECT_LE(h, 1.0f);
}

// Alpha is left out of the text.
TEST(HSBColorTest, TextForm) { EXPECT_EQ(HSBColor(0.5f, 1.0f, 0.25f).ToString(), "H:0.5 S:1 B:0.25"); }
