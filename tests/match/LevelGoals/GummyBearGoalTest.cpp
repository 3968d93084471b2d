/*
 * Tests a goal for collecting gummy bears in two ways: its own state on a board without bears, and
 * the session calls through which the board reaches it. Those session calls search the level's
 * goals, so the answers depend on which goals the level lists.
 */
#include "match/LevelGoals/GummyBearGoal.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

#include "board/Items/ISlotContent.h"
#include "match/GoalFixture.h"
#include "match/SessionInfo.h"

#include <gtest/gtest.h>

namespace {

using GummyBearGoalTest = GoalTest;

// With no bear on the board nothing is left to collect, so the goal is complete from the start and
// its counter reads "complete" instead of a number.
TEST_F(GummyBearGoalTest, BoardWithoutBearsIsCompleteAtOnce) {
    Prefab("BearGoal", R"({"components": [{"type": "GummyBearGoal", "counter": {"prefab": "Counter"}}]})");
    MakeContent({"BearGoal"});
    Start(Level({Goal("BearGoal")}));
    GummyBearGoal& goal = FirstGoal<GummyBearGoal>();
    EXPECT_TRUE(goal.IsComplete());
    EXPECT_FALSE(goal.IsFailed());
    EXPECT_EQ(Label(Shown(goal)), "complete");
}

TEST_F(GummyBearGoalTest, TheBoardReachesTheBearGoalAndCollectionTargetsThroughTheSession) {
    Prefab("BearGoal", R"({"components": [{"type": "GummyBearGoal", "counter": {"prefab": "Counter"}}]})");
    MakeContent({"BearGoal"});
    engine::GameObject& iconObject = engine::GameObject::Create("Icon");
    engine::SpriteRenderer& icon = iconObject.AddComponent<engine::SpriteRenderer>();
    // A stone plays the bear's part. The same stone and icon are refused by the first session and
    // accepted by the second, so the goals make the difference.
    ISlotContent& bear = EmitStone();

    SessionInfo& without = Start(Level({Goal("StarsGoal"), Goal("StoneGoal")}));
    EXPECT_FALSE(without.GummyBearCollectionEffect(bear, icon));
    const std::vector<engine::Ref<ILevelGoal>> goals = without.GetGoals();
    // The goals come back in the order of the level's list, which lets the checks below use index
    // 0 for the stars and 1 for the stone.
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(without.CollectionTarget(*goals[0]), nullptr) << "not a collection goal";
    const ISlotContent* target = without.CollectionTarget(*goals[1]);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->gameObject().GetName(), "Stone");

    SessionInfo& with = Start(Level({Goal("StarsGoal"), Goal("BearGoal")}));
    EXPECT_TRUE(with.GummyBearCollectionEffect(bear, icon));
}

} // namespace
