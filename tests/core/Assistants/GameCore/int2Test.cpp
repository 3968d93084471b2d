/*
 * Checks an integer pair: its arithmetic with pairs, numbers and sides, its distances, its hash
 * and its text form. ToString and Parse are tied together by a round trip. Parse searches inside a
 * longer text and fails in two distinct ways: invalid_argument when nothing matches, out_of_range
 * when a match holds a number too large for an int.
 */
#include "core/Assistants/GameCore/int2.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <unordered_set>

using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;

TEST(int2Test, SideArithmeticFollowsTheSideTable) {
    struct Case {
        Side side;
        int2 expected;
    };
    const Case cases[] = {
        {Side::Null, {5, 5}},       {Side::Right, {6, 5}},   {Side::TopRight, {6, 6}},
        {Side::Top, {5, 6}},        {Side::TopLeft, {4, 6}}, {Side::Left, {4, 5}},
        {Side::BottomLeft, {4, 4}}, {Side::Bottom, {5, 4}},  {Side::BottomRight, {6, 4}},
    };
    const int2 origin(5, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        EXPECT_EQ(origin + c.side, c.expected);
        // Subtracting a side undoes adding it, also for Side::Null, which moves nothing.
        EXPECT_EQ((origin + c.side) - c.side, origin);
    }
}

TEST(int2Test, ArithmeticAndDistances) {
    const int2 a(3, -2);
    const int2 b(-1, 4);
    EXPECT_EQ(a + b, int2(2, 2));
    EXPECT_EQ(a - b, int2(4, -6));
    EXPECT_EQ(a * 3, int2(9, -6));
    EXPECT_EQ(-2 * a, int2(-6, 4));
    // The differences are 4 and 6: the four-side distance is their sum, the eight-side distance
    // the larger one.
    EXPECT_EQ(a.FourSideDistanceTo(b), 10);
    EXPECT_EQ(a.EightSideDistanceTo(b), 6);
    EXPECT_EQ(a.XtoY(), int2(-2, 3));
    EXPECT_EQ(int2::up + int2::right, int2::one);
    EXPECT_EQ(int2::left + int2::down, int2::one * -1);

    // Bounds are inclusive on both ends.
    EXPECT_TRUE(a.IsItHit(3, -2, 3, -2));
    EXPECT_FALSE(a.IsItHit(4, -2, 9, 0));
    // Each axis counts on its own: here x = 3 lies within 0 to 9, but y = -2 is below -1.
    EXPECT_FALSE(a.IsItHit(0, -1, 9, 0));

    // Wrap-around instead of undefined overflow.
    EXPECT_EQ(int2(INT_MAX, 0) + int2::right, int2(INT_MIN, 0));

    const auto v = static_cast<engine::Vector2>(a);
    EXPECT_EQ(v, engine::Vector2(3.0f, -2.0f));
}

TEST(int2Test, EqualCoordinatesShareAHashKey) {
    // The repeated (1, 2) collapses, while (2, 1) stays apart because the order of the coordinates
    // matters.
    std::unordered_set<int2> set{{1, 2}, {2, 1}, {1, 2}, {-1, -2}};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(set.count(int2(2, 1)), 1u);
}

TEST(int2Test, TextFormReadsBack) {
    EXPECT_EQ(int2(3, -2).ToString(), "(3, -2)");
    // INT_MIN has no positive counterpart in an int, so reading the digits first and negating
    // afterwards would overflow.
    for (const int2 value : {int2(0, 0), int2(INT_MIN, INT_MAX), int2(-7, 12)}) {
        SCOPED_TRACE(value.ToString());
        EXPECT_EQ(int2::Parse(value.ToString()), value);
    }
}

TEST(int2Test, ParseSearchesForTheFirstMatch) {
    struct Case {
        const char* text;
        int2 expected;
    };
    // White space may follow the comma, leading zeros are allowed, and the first full match wins
    // over later ones.
    const Case cases[] = {
        {"(-1,-7)", {-1, -7}},
        {"(-1,   -7)", {-1, -7}},
        {"(1,\t\n2)", {1, 2}},
        {"pos=(3, 4);", {3, 4}},
        {"((1, 2)", {1, 2}}, // the first "(" does not start a match
        {"(a, b) then (5, 6) (7, 8)", {5, 6}},
        {"(007, -0)", {7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(int2::Parse(c.text), c.expected);
    }
}

TEST(int2Test, ParseFailsWithTheKitMessage) {
    // White space after the bracket or before the comma, a missing bracket, a fraction, a plus
    // sign and a double minus each prevent a match.
    for (const char* text : {"( -1,-7)", "(1 ,2)", "(1,2", "1, 2", "(1.5, 2)", "(+1, 2)", "(--1, 2)", ""}) {
        SCOPED_TRACE(text);
        try {
            int2::Parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "Can't to parse \"" + std::string(text) +
                                                     "\" to int2 format. It must have next format: (int,int)");
        }
    }
}

TEST(int2Test, ParseRefusesNumbersBeyond32Bits) {
    EXPECT_EQ(int2::Parse("(-2147483648, 2147483647)"), int2(INT_MIN, INT_MAX));
    EXPECT_THROW(int2::Parse("(2147483648, 0)"), std::out_of_range);
    // This number does not fit 64 bits either, so reading into a wider type is no way around the
    // range check.
    EXPECT_THROW(int2::Parse("(0, -99999999999999999999)"), std::out_of_range);
}
