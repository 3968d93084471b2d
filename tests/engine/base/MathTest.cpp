/*
 * Checks float-to-int conversion at the edges of the int range, look rotations, and moves and
 * turns that stop at a limit. Integers are compared exactly, vectors through Near with a tolerance
 * per axis, and rotations by the angle between them. Angle units differ: Vec3::RotateTowards takes
 * radians, while Quat::Angle, Quat::RotateTowards and EulerToQuaternion work in degrees.
 */
#include "engine/base/Math.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct ToIntCase {
    float value;
    int round, floor, ceil;
};

// Values read from data (text sizes, counts) can be far outside the int range: the conversions
// saturate instead of being undefined, and NaN reads as 0.
TEST(MathTest, FloatToIntConversionsSaturate) {
    const float inf = std::numeric_limits<float>::infinity();
    // 2147483520 is the largest float below 2^31 and must convert exactly; the next float is 2^31
    // itself, already one more than kMax. At the other end -2^31 is exactly kMin. A tie such as
    // 2.5 rounds to 2, not 3.
    const ToIntCase cases[] = {
        {2.5f, 2, 2, 3},
        {-2.5f, -2, -3, -2},
        {0.4f, 0, 0, 1},
        {1e10f, kMax, kMax, kMax},
        {-1e10f, kMin, kMin, kMin},
        {inf, kMax, kMax, kMax},
        {-inf, kMin, kMin, kMin},
        {2147483520.0f, 2147483520, 2147483520, 2147483520},
        {-2147483648.0f, kMin, kMin, kMin},
    };
    for (const ToIntCase& c : cases) {
        EXPECT_EQ(engine::Mathf::RoundToInt(c.value), c.round) << c.value;
        EXPECT_EQ(engine::Mathf::FloorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(engine::Mathf::CeilToInt(c.value), c.ceil) << c.value;
    }
    EXPECT_EQ(engine::Mathf::RoundToInt(std::nanf("")), 0);
}

::testing::AssertionResult Near(const engine::Vector3& a, const engine::Vector3& b, float eps = 1e-4f) {
    // A NaN makes its comparison false, so it ends in the failure below and cannot pass.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// The engine looks along +z: a look rotation turns +z onto the direction and keeps +y up.
TEST(MathTest, LookRotationTurnsForwardOntoTheDirection) {
    using engine::Vector3;
    // Several directions are not of unit length, so LookRotation has to cope with any length; the
    // expected vector is normalized for that reason.
    const Vector3 directions[] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {1, -1, 1}, {0.2f, 0.5f, -3}};
    for (const Vector3& d : directions) {
        // Packs the direction into one number for the trace: (1, -1, 1) gives 1 - 10 + 100 = 91.
        SCOPED_TRACE(d.x + d.y * 10 + d.z * 100);
        const engine::Quaternion q = engine::Quat::LookRotation(d);
        EXPECT_TRUE(Near(q * Vector3(0, 0, 1), glm::normalize(d)));
        EXPECT_NEAR(glm::dot(q * Vector3(1, 0, 0), Vector3(0, 1, 0)), 0.0f, 1e-5f) << "no roll";
        // A view rolled by 180 degrees would also keep the right axis level, so up is checked as
        // well.
        EXPECT_GT((q * Vector3(0, 1, 0)).y, 0.0f);
    }
    // Yaw 90 (looking along +x) is what the Euler helper gives, so right is -z.
    EXPECT_NEAR(engine::Quat::Angle(engine::Quat::LookRotation({1, 0, 0}), engine::EulerToQuaternion({0, 90, 0})), 0.0f,
                1e-3f);
    EXPECT_TRUE(Near(engine::Quat::LookRotation({0, 0, 0}) * Vector3(0, 0, 1), {0, 0, 1})) << "zero: identity";
    // Straight up or down, the direction is parallel to the up axis and their cross product is
    // zero, so it cannot supply a right axis. Only forward is checked here; the roll is left open.
    EXPECT_TRUE(Near(engine::Quat::LookRotation({0, 2, 0}) * Vector3(0, 0, 1), {0, 1, 0})) << "along up";
    EXPECT_TRUE(Near(engine::Quat::LookRotation({0, -2, 0}) * Vector3(0, 0, 1), {0, -1, 0}));
}

TEST(MathTest, VectorsMoveAndTurnWithinTheirLimits) {
    using engine::Vector3;
    // The target is 5 away, so a step of 1 covers a fifth of the way, (0.6, 0.8, 0), and a step of
    // 5 lands on it. With equal points the distance is 0 and must not be divided by.
    EXPECT_TRUE(Near(engine::Vec3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1.0f), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(Near(engine::Vec3::MoveTowards({0, 0, 0}, {3, 4, 0}, 5.0f), {3, 4, 0}));
    EXPECT_TRUE(Near(engine::Vec3::MoveTowards({1, 1, 1}, {1, 1, 1}, 0.0f), {1, 1, 1}));

    struct Case {
        const char* name;
        Vector3 from, to;
        float radians, magnitude;
        Vector3 expected;
    };
    const float quarter = engine::Mathf::PI / 4.0f;
    // PI / 4 turns +z halfway to +x, where a vector of length 2 has both parts at 2 * sin(45
    // degrees), the square root of 2. In "both" the length also grows from 1 to 2, giving the same
    // result. "reaches" allows 2 radians, more than the 1.57 needed, and must not overshoot. A
    // zero vector has no direction, so in the last two cases only the length changes.
    const Case cases[] = {
        {"angle limit", {0, 0, 2}, {2, 0, 0}, quarter, 10.0f, {std::sqrt(2.0f), 0, std::sqrt(2.0f)}},
        {"reaches", {0, 0, 2}, {2, 0, 0}, 2.0f, 10.0f, {2, 0, 0}},
        {"length limit", {0, 0, 1}, {0, 0, 3}, 1.0f, 0.5f, {0, 0, 1.5f}},
        {"both", {0, 0, 1}, {3, 0, 0}, quarter, 1.0f, {std::sqrt(2.0f), 0, std::sqrt(2.0f)}},
        {"from zero", {0, 0, 0}, {0, 0, 3}, 0.1f, 1.0f, {0, 0, 1}},
        {"to zero", {0, 0, 2}, {0, 0, 0}, 0.1f, 0.5f, {0, 0, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(engine::Vec3::RotateTowards(c.from, c.to, c.radians, c.magnitude), c.expected));
    }
    // Opposite directions still turn, by exactly the limit, and keep a finite length.
    const Vector3 turned = engine::Vec3::RotateTowards({0, 0, 1}, {0, 0, -1}, quarter, 0.0f);
    EXPECT_NEAR(glm::length(turned), 1.0f, 1e-5f);
    EXPECT_NEAR(std::acos(glm::dot(turned, Vector3(0, 0, 1))), quarter, 1e-4f);
}

TEST(MathTest, RotationsTurnTowardEachOtherByAtMostTheLimit) {
    const engine::Quaternion a = engine::EulerToQuaternion({0, 0, 0});
    const engine::Quaternion b = engine::EulerToQuaternion({0, 90, 0});
    EXPECT_NEAR(engine::Quat::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(engine::Quat::Angle(b, b), 0.0f, 1e-6f);
    // The dot product of q and -q is -1; without its absolute value the angle would come out as
    // 360 degrees.
    EXPECT_NEAR(engine::Quat::Angle(a, -a), 0.0f, 1e-6f) << "q and -q are one rotation";
    const engine::Quaternion step = engine::Quat::RotateTowards(a, b, 30.0f);
    EXPECT_NEAR(engine::Quat::Angle(a, step), 30.0f, 1e-3f);
    EXPECT_NEAR(engine::Quat::Angle(step, b), 60.0f, 1e-3f);
    // The two are 90 degrees apart, so a limit of 200 stops at b.
    EXPECT_NEAR(engine::Quat::Angle(engine::Quat::RotateTowards(a, b, 200.0f), b), 0.0f, 1e-6f);
    // A negative limit means no turn; it must not turn away from b.
    EXPECT_NEAR(engine::Quat::Angle(engine::Quat::RotateTowards(a, b, -5.0f), a), 0.0f, 1e-6f);
}

} // namespace
