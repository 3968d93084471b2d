/*
 * Checks curve evaluation by value: Hermite interpolation between keys, the tangent presets, the
 * wrap modes outside the key range, and the degenerate curves. The tables rebuild or reconfigure a
 * curve for each row, and the expected numbers can be worked out by hand.
 */
#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsWithTheirTangents) {
    // One segment 0 -> 1 over 2 s: flat tangents ease in and out, slope tangents are a line,
    // and a steep out-tangent overshoots.
    struct Case {
        const char* label;
        float out0, in1;
        float t;
        float expected;
    };
    const Case cases[] = {
        {"flat, a quarter", 0.0f, 0.0f, 0.5f, 0.15625f}, {"flat, half way", 0.0f, 0.0f, 1.0f, 0.5f},
        {"slopes make a line", 0.5f, 0.5f, 0.5f, 0.25f}, {"steep start overshoots", 4.0f, 0.0f, 1.0f, 1.5f},
        {"at the last key", 4.0f, 0.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the inner tangents, out of the first key and into the second, shape the segment.
        // With s = t / 2, the flat case at t = 0.5 has s = 0.25 and gives 3s² - 2s³ = 0.15625. The
        // steep case at s = 0.5 adds 0.125 * 2 * 4 = 1 to the flat 0.5, hence 1.5.
        const AnimationCurve curve({Keyframe(0.0f, 0.0f, 0.0f, c.out0), Keyframe(2.0f, 1.0f, c.in1, 0.0f)});
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f);
    }
}

TEST(AnimationCurveTest, TangentModesShapeTheSegments) {
    AnimationCurve curve({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 2.0f), Keyframe(3.0f, 0.0f)});
    curve.SetTangents(CurveInterpolation::Linear);
    EXPECT_NEAR(curve.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(2.0f), 1.0f, 1e-5f);
    curve.SetTangents(CurveInterpolation::Constant);
    // A constant segment holds its left key's value up to, but not including, the next key's time.
    EXPECT_EQ(curve.Evaluate(0.99f), 0.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(2.5f), 2.0f);
    curve.SetTangents(CurveInterpolation::Smooth);
    // The middle key is a peak: its automatic tangent is the slope between its neighbours, 0.
    EXPECT_EQ(curve.keys[1].inTangent, 0.0f);
    // A straight line would give 1.8 here, so a value above 1.9 shows the curve flattening towards
    // its peak without passing it.
    EXPECT_GT(curve.Evaluate(0.9f), 1.9f);
    EXPECT_LT(curve.Evaluate(0.9f), 2.0f);
}

TEST(AnimationCurveTest, WrapModesRepeatTheKeyRange) {
    AnimationCurve curve = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 1.0f);
    struct Case {
        const char* label;
        CurveWrapMode pre, post;
        float t;
        float expected;
    };
    // The key range is 1 to 3, so a pass lasts 2. Looping maps 3.5 to 1.5 and 0.5 to 2.5;
    // ping-pong maps 3.5 to 2.5 on the way back, and 5.5 to 1.5 on the way forward again.
    const Case cases[] = {
        {"clamp before", CurveWrapMode::Clamp, CurveWrapMode::Clamp, -5.0f, 0.0f},
        {"clamp after", CurveWrapMode::Clamp, CurveWrapMode::Clamp, 9.0f, 1.0f},
        {"loop after", CurveWrapMode::Clamp, CurveWrapMode::Loop, 3.5f, 0.25f},
        {"loop before", CurveWrapMode::Loop, CurveWrapMode::Clamp, 0.5f, 0.75f},
        {"ping-pong after", CurveWrapMode::Clamp, CurveWrapMode::PingPong, 3.5f, 0.75f},
        {"ping-pong, second bounce", CurveWrapMode::Clamp, CurveWrapMode::PingPong, 5.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        curve.preWrapMode = c.pre;
        curve.postWrapMode = c.post;
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f);
    }
}

TEST(AnimationCurveTest, EdgeCurves) {
    EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(2.0f, 7.0f)}).Evaluate(-3.0f), 7.0f);
    // Keys given out of order are sorted; a key at an existing time replaces it.
    AnimationCurve curve({Keyframe(1.0f, 10.0f), Keyframe(0.0f, 0.0f)});
    curve.SetTangents(CurveInterpolation::Linear);
    EXPECT_NEAR(curve.Evaluate(0.5f), 5.0f, 1e-5f);
    // AddKey returns the key's index after sorting, whether it replaced a key or inserted one.
    EXPECT_EQ(curve.AddKey(1.0f, 4.0f), 1);
    EXPECT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.AddKey(0.5f, 1.0f), 1);
    EXPECT_EQ(curve.EndTime(), 1.0f);
    // NaN fails every ordered comparison with a key time, yet the result must still be a number.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

} // namespace
