/*
 * Checks an integer rectangle made of a position and a size, whose right and upper bounds are the
 * last cells inside it. The other tests build on those inclusive bounds: the list of points, and
 * the inclusion and intersection checks, all end at them.
 */
#include "core/Assistants/GameCore/area.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using Tavrik::GameCore::area;
using Tavrik::GameCore::int2;

TEST(areaTest, DerivedBoundsAndDefaults) {
    const area a(int2(2, -1), int2(3, 4));
    // With inclusive bounds, right is 2 + 3 - 1 = 4 and up is -1 + 4 - 1 = 2.
    EXPECT_EQ(a.left(), 2);
    EXPECT_EQ(a.down(), -1);
    EXPECT_EQ(a.right(), 4);
    EXPECT_EQ(a.up(), 2);
    EXPECT_EQ(a.width(), 3);
    EXPECT_EQ(a.height(), 4);

    EXPECT_EQ(area(), area(int2::zero, int2::one));
    EXPECT_EQ(area(int2(5, 6)), area(int2(5, 6), int2::one));
    EXPECT_EQ(area(int2::zero, int2(9, 9)).ToString(), "position:(0, 0) size:(9, 9)");
}

TEST(areaTest, EmptyAreaHasNoPoints) {
    const area empty(int2::zero, int2::zero);
    EXPECT_EQ(empty.right(), -1);
    EXPECT_EQ(empty.up(), -1);
    EXPECT_TRUE(empty.GetPoints().empty());
    EXPECT_FALSE(empty.IsItInclude(int2::zero));
    EXPECT_TRUE(area(int2::zero, int2(-3, 2)).GetPoints().empty());
}

// The vectors are compared in order, so the same cells listed row by row would fail. In the last
// check the right bound is INT_MAX - 1 + 2 - 1 = INT_MAX, which no int can exceed, so a plain "x
// <= right" loop would not stop there.
TEST(areaTest, PointsGoColumnByColumn) {
    const std::vector<int2> expected{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}};
    EXPECT_EQ(area(int2(1, 1), int2(2, 3)).GetPoints(), expected);

    // An area that ends on the largest coordinate still ends.
    EXPECT_EQ(area(int2(INT_MAX - 1, 0), int2(2, 1)).GetPoints().size(), 2u);
}

TEST(areaTest, InclusionAndIntersection) {
    const area board(int2(0, 0), int2(9, 9));
    EXPECT_TRUE(board.IsItInclude(int2(0, 0)));
    EXPECT_TRUE(board.IsItInclude(int2(8, 8)));
    EXPECT_FALSE(board.IsItInclude(int2(9, 4)));
    EXPECT_FALSE(board.IsItInclude(int2(4, -1)));

    struct Case {
        area other;
        bool included;
        bool intersects;
    };
    // The board covers 0 to 8 on both axes.
    const Case cases[] = {
        {area(int2(0, 0), int2(9, 9)), true, true},      {area(int2(2, 3), int2(2, 2)), true, true},
        {area(int2(8, 8), int2(2, 2)), false, true},  // shares only the corner cell
        {area(int2(9, 0), int2(2, 9)), false, false}, // touches the right edge from outside
        {area(int2(-5, -5), int2(20, 20)), false, true}, {area(int2(3, 10), int2(1, 1)), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other.ToString());
        EXPECT_EQ(board.IsItInclude(c.other), c.included);
        EXPECT_EQ(board.IsItIntersect(c.other), c.intersects);
        // Intersection must not depend on which area asks, while inclusion does.
        EXPECT_EQ(c.other.IsItIntersect(board), c.intersects);
    }
}
