/*
 * Tests a goal that is met by earning three stars through score, reading both its counter and its
 * state from the current session.
 */
#include "match/LevelGoals/StarsGoal.h"

#include "match/GoalFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using StarsGoalTest = GoalTest;

TEST_F(StarsGoalTest, CounterShowsThreeBeforePlayThenTheStarsStillMissing) {
    MakeContent();
    SessionInfo& session = Start(Level({Goal("StarsGoal")}), false);
    StarsGoal& goal = FirstGoal<StarsGoal>();
    TargetCounter& counter = Shown(goal);
    std::vector<std::string> shown{Label(counter)};

    session.playing = true;
    // The running totals are 50, 100, 200, 299 and 300. Stars fall at 100, 200 and 300, so 299
    // still shows one missing and the last single point completes the goal.
    for (int score : {50, 50, 100, 99, 1}) {
        session.AddScorePoint(score);
        shown.push_back(Label(counter));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "3", "2", "1", "1", "complete"}));
    EXPECT_TRUE(goal.IsComplete());
    EXPECT_FALSE(goal.IsFailed());
}

TEST_F(StarsGoalTest, WithoutASessionTheGoalIsNotComplete) {
    MakeContent();
    Start(Level({Goal("StarsGoal")}));
    StarsGoal& goal = FirstGoal<StarsGoal>();
    SessionInfo::current->AddScorePoint(1000);
    EXPECT_TRUE(goal.IsComplete());
    // The score was enough a moment ago, but without a current session the goal answers false.
    SessionInfo::SetCurrent(nullptr);
    EXPECT_FALSE(goal.IsComplete());
}

} // namespace
