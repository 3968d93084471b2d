#include "match/LevelGoals/CollectionGoal.h"

#include "board/Items/ISlotContent.h"
#include "match/GoalFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CollectionGoalTest : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        MakeContent();
    }
};

TEST_F(CollectionGoalTest, WithoutAnIconEachTargetCountsWhenItIsAboutToBreak) {
    Start(Level({Goal("StoneGoal", {{"count", 3}})}));
    CollectionGoal& goal = FirstGoal<CollectionGoal>();
    TargetCounter& counter = Shown(goal);
    std::vector<std::string> shown{Label(counter)};

    Break(EmitStone("OtherStone")); // another kind does not count
    shown.push_back(Label(counter));
    for (int i = 0; i < 4; ++i) {
        Break(EmitStone());
        shown.push_back(Label(counter));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "3", "2", "1", "complete", "complete"}));
    EXPECT_EQ(goal.count, 0); // a piece broken after the goal was met is not counted
    EXPECT_TRUE(goal.IsComplete());
    EXPECT_FALSE(goal.IsFailed());
}

TEST_F(CollectionGoalTest, DestroyEveryTargetCountsTheLivePiecesNotBreakingYet) {
    ISlotContent& first = EmitStone();
    ISlotContent& second = EmitStone();
    EmitStone("OtherStone");
    // Not playing: a playing board would remove chips that stand on no cell.
    Start(Level({Goal("AllStonesGoal")}), false);
    CollectionGoal& goal = FirstGoal<CollectionGoal>();
    TargetCounter& counter = Shown(goal);
    EXPECT_EQ(Label(counter), "2");

    Break(first);
    EXPECT_EQ(Label(counter), "1");
    EXPECT_FALSE(goal.IsComplete());
    Break(second);
    EXPECT_EQ(Label(counter), "complete");
    EXPECT_TRUE(goal.IsComplete());
}

TEST_F(CollectionGoalTest, TheBoardSeesTheGoalOnlyForItsOwnPieces) {
    SessionInfo& session = Start(Level({Goal("StoneGoal", {{"count", 2}})}));
    CollectionGoal& goal = FirstGoal<CollectionGoal>();
    EXPECT_TRUE(session.CollectionGoals("OtherStone").empty());

    std::vector<BoardSession::CollectionGoal> seen = session.CollectionGoals("Stone");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].count, 2);
    EXPECT_FALSE(seen[0].complete);
    seen[0].collect(EmitStone()); // an infinite machine hands in one piece without breaking
    EXPECT_EQ(goal.count, 1);
}

TEST_F(CollectionGoalTest, DeepWindowStaysWhenNoTargetIsLeft) {
    Start(Level({Goal("StoneGoal", {{"count", 2}})}));
    EXPECT_EQ(FirstGoal<CollectionGoal>().ChangeDeepIndex(), 0);
    EXPECT_EQ(FirstGoal<CollectionGoal>().GetDirection(), DeepLevelDirection::Down);
}

} // namespace
