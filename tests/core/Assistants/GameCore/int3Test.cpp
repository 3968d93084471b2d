/*
 * Checks the three-coordinate counterpart of int2, with the same rules for distances, inclusive
 * bounds, text form and the two kinds of parse failure.
 */
#include "core/Assistants/GameCore/int3.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Tavrik::GameCore::int3;

TEST(int3Test, ArithmeticAndDistances) {
    const int3 a(1, -2, 3);
    const int3 b(4, 0, -1);
    EXPECT_EQ(a + b, int3(5, -2, 2));
    EXPECT_EQ(a - b, int3(-3, -2, 4));
    EXPECT_EQ(2 * a, int3(2, -4, 6));
    EXPECT_EQ(a.FourSideDistanceTo(b), 3 + 2 + 4);
    // The largest of the differences 3, 2 and 4.
    EXPECT_EQ(a.EightSideDistanceTo(b), 4);
    EXPECT_EQ(int3::forward + int3::back, int3::zero);
    EXPECT_TRUE(a.IsItHit(1, -2, 3, 1, -2, 3));
    // x and y fit, but z = 3 is below the lower bound 4.
    EXPECT_FALSE(a.IsItHit(1, -2, 4, 9, 9, 9));
}

TEST(int3Test, TextFormAndParse) {
    EXPECT_EQ(int3(1, -2, 3).ToString(), "(1, -2, 3)");
    EXPECT_EQ(int3::Parse("at (1,  -2,\t3)!"), int3(1, -2, 3));
    // The search passes over a bracket with two numbers and goes on to the first one with three.
    EXPECT_EQ(int3::Parse("(1, 2) (4, 5, 6)"), int3(4, 5, 6));
    try {
        int3::Parse("(1, 2)");
        ADD_FAILURE() << "parsed";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Can't to parse \"(1, 2)\" to int3 format. It must have next format: (int,int,int)");
    }
    EXPECT_THROW(int3::Parse("(1 , 2, 3)"), std::invalid_argument);
    EXPECT_THROW(int3::Parse("(1, 2, 3000000000)"), std::out_of_range);
}
