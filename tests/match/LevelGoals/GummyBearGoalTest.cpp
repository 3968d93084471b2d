#include "match/LevelGoals/GummyBearGoal.h"

#include "match/GoalFixture.h"

#include <gtest/gtest.h>

namespace {

using GummyBearGoalTest = GoalTest;

TEST_F(GummyBearGoalTest, BoardWithoutBearsIsCompleteAtOnce) {
    Prefab("BearGoal", R"({"components": [{"type": "GummyBearGoal", "counter": {"prefab": "Counter"}}]})");
    MakeContent({"BearGoal"});
    Start(Level({Goal("BearGoal")}));
    GummyBearGoal& goal = FirstGoal<GummyBearGoal>();
    EXPECT_TRUE(goal.IsComplete());
    EXPECT_FALSE(goal.IsFailed());
    EXPECT_EQ(Label(Shown(goal)), "complete");
}

} // namespace
