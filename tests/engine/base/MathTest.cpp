#include "engine/base/Math.h"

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

} // namespace
