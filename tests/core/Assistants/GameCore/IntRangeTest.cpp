/*
 * Checks an inclusive pair of int bounds that keeps the order it was given. Min, Max, counting,
 * membership and iteration use the sorted bounds, while the fields, ToString and Lerp follow the
 * stored order. Parsing and interpolation are checked for the inputs they round, clamp or refuse.
 */
#include "core/Assistants/GameCore/IntRange.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using Tavrik::GameCore::IntRange;

namespace {

// Collects what a range-based for loop visits, so iteration can be compared as a whole.
std::vector<int> Enumerate(const IntRange& range) {
    std::vector<int> values;
    for (const int v : range)
        values.push_back(v);
    return values;
}

} // namespace

TEST(IntRangeTest, ReversedBoundsAreKeptButOrderedForUse) {
    const IntRange range = IntRange::Parse("(5,2)");
    EXPECT_EQ(range.min, 5);
    EXPECT_EQ(range.max, 2);
    EXPECT_EQ(range.Min(), 2);
    EXPECT_EQ(range.Max(), 5);
    EXPECT_EQ(range.interval(), 3);
    // Both ends belong to the range, so the count is the interval plus one: 5 - 2 + 1 = 4.
    EXPECT_EQ(range.count(), 4);
    EXPECT_EQ(Enumerate(range), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_TRUE(range.IsInRange(2));
    EXPECT_TRUE(range.IsInRange(5));
    EXPECT_FALSE(range.IsInRange(6));
    EXPECT_EQ(range.ToString(), "(5,2)");
}

TEST(IntRangeTest, SingleValueAndEdgeOfInt) {
    const IntRange single = 7;
    EXPECT_EQ(single, IntRange(7, 7));
    EXPECT_EQ(single.count(), 1);
    EXPECT_EQ(Enumerate(single), std::vector<int>{7});
    // The value after INT_MAX does not fit in an int, so iteration has to stop without relying on
    // it.
    EXPECT_EQ(Enumerate(IntRange(INT_MAX, INT_MAX - 1)), (std::vector<int>{INT_MAX - 1, INT_MAX}));
}

TEST(IntRangeTest, LerpRoundsHalvesToEven) {
    struct Case {
        IntRange range;
        float t;
        int expected;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The factor is clamped, and
    // NaN yields the stored min.
    const Case cases[] = {
        {{0, 3}, 0.5f, 2}, // 1.5
        {{0, 5}, 0.5f, 2}, // 2.5
        {{0, 7}, 0.5f, 4}, // 3.5
        {{0, 10}, 0.26f, 3},
        {{0, 3}, -1.0f, 0},
        {{0, 3}, 2.0f, 3},
        {{5, 2}, 0.0f, 5}, // from min as stored
        {{5, 2}, 1.0f, 2},
        {{0, 3}, std::nanf(""), 0},
        {{INT_MIN, INT_MAX}, 1.0f, INT_MAX}, // 2^31 in single precision stays inside the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.ToString() + " t=" + std::to_string(c.t));
        EXPECT_EQ(c.range.Lerp(c.t), c.expected);
    }
}

TEST(IntRangeTest, ParseAcceptsOnlyUnsignedPairsWithoutBlanks) {
    EXPECT_EQ(IntRange::Parse("(2,5)"), IntRange(2, 5));
    EXPECT_EQ(IntRange::Parse("period=(10,20) rest"), IntRange(10, 20));
    // A pair with a sign does not match, so the search moves on to the next one.
    EXPECT_EQ(IntRange::Parse("(3,-1) (4,6)"), IntRange(4, 6));
    for (const char* text : {"(3,-1)", "(-3,1)", "( 3,1)", "(3, 1)", "(3,1 )", "(3;1)", "3,1"}) {
        SCOPED_TRACE(text);
        try {
            IntRange::Parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "Can't to parse \"" + std::string(text) +
                                                     "\" to IntRange format. It must have next format: (int,int)");
        }
    }
    // One more than INT_MAX: the form is right but the value does not fit, so the exception
    // differs from that of a malformed text.
    EXPECT_THROW(IntRange::Parse("(2147483648,1)"), std::out_of_range);
}
