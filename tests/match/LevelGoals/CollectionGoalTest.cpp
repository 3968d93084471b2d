/*
 * Follows a CollectionGoal from the level entry that describes it, through broken stones, to the
 * label on its counter. Start bakes the session that holds the goal, Shown attaches a counter to
 * it, and Break carries a stone to the moment it is counted. Without a collection effect the
 * amount drops right there; with one it drops when the flying icon arrives, so those tests also
 * run time and count live effects. Other tests read the same goal through the views that the
 * session gives the board.
 */
#include "match/LevelGoals/CollectionGoal.h"

#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/CollectionEffect.h"
#include "board/Items/ISlotContent.h"
#include "match/GoalFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CollectionGoalTest : public GoalTest {
protected:
    static constexpr float kFlight = 0.5f; // seconds an icon flies

    void SetUp() override {
        GoalTest::SetUp();
        Prefab("Fly", R"({"components": [{"type": "CollectionEffect", "speed": [2, 2],
                "icon": {"path": "Icon", "component": "SpriteRenderer"}}],
            "children": [{"name": "Icon", "components": [{"type": "SpriteRenderer"}]}]})");
        Prefab("FlyingStoneGoal", R"({"components": [{"type": "CollectionGoal", "counter": {"prefab": "Counter"},
            "target": {"prefab": "Stone"}, "collectionEffect": {"prefab": "Fly"}}]})");
        // Comes last because it looks up each prefab by name, so both extra templates must be
        // written by then.
        MakeContent({"Fly", "FlyingStoneGoal"});
    }

    static std::size_t Flights() { return ILiveContent::Count<CollectionEffect>(); }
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
    // One label before any break, one after OtherStone, then four for the stones: 3 and 3, then 2,
    // 1, and complete twice, as the fourth stone finds the goal already met.
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "3", "2", "1", "complete", "complete"}));
    EXPECT_EQ(goal.count, 0); // a piece broken after the goal was met is not counted
    EXPECT_TRUE(goal.IsComplete());
    EXPECT_FALSE(goal.IsFailed());
}

TEST_F(CollectionGoalTest, WithAnIconEachTargetCountsWhenItsIconReachesTheCounter) {
    Start(Level({Goal("FlyingStoneGoal", {{"count", 3}})}));
    CollectionGoal& goal = FirstGoal<CollectionGoal>();
    TargetCounter& counter = Shown(goal);
    counter.transform().SetPosition({3.0f, 4.0f, 0.0f});

    for (int i = 0; i < 3; ++i)
        Break(EmitStone());
    EXPECT_EQ(Flights(), 3u);
    EXPECT_EQ(Label(counter), "3");
    EXPECT_FALSE(goal.IsComplete());

    // Runs half a second beyond the flight time, so the check does not depend on the exact frame
    // of arrival.
    RunFor(kFlight + 0.5f);
    EXPECT_EQ(Label(counter), "complete");
    EXPECT_TRUE(goal.IsComplete());
    EXPECT_EQ(Flights(), 0u);

    Break(EmitStone()); // the goal is met: no more icons
    EXPECT_EQ(Flights(), 0u);
}

TEST_F(CollectionGoalTest, IconFlightNeedsACounterButStillCountsWhenTheCounterDiesOnTheWay) {
    Start(Level({Goal("FlyingStoneGoal", {{"count", 3}})}));
    CollectionGoal& goal = FirstGoal<CollectionGoal>();

    // No counter to aim at (no panel filled): nothing flies, the amount drops at once.
    Break(EmitStone());
    EXPECT_EQ(Flights(), 0u);
    EXPECT_EQ(goal.count, 2);

    TargetCounter& counter = Shown(goal);
    counter.transform().SetPosition({3.0f, 4.0f, 0.0f});
    Break(EmitStone());
    ASSERT_EQ(Flights(), 1u);
    // The icon loses its aim in mid-flight. The piece must still count, taking the amount from 2
    // to 1, and the effect must end.
    engine::Destroy(counter.gameObject());
    RunFor(kFlight + 0.5f);
    EXPECT_EQ(Flights(), 0u);
    EXPECT_EQ(goal.count, 1);
}

TEST_F(CollectionGoalTest, DestroyEveryTargetCountsTheLivePiecesNotBreakingYet) {
    // The amount comes from the live pieces, not from a count parameter: three are emitted, but
    // OtherStone is not the target, so the label starts at 2.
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
    // Calling collect acts on the goal behind the view: its count falls from 2 to 1 with no Break
    // and no frame run.
    seen[0].collect(EmitStone()); // an infinite machine hands in one piece without breaking
    EXPECT_EQ(goal.count, 1);
}

TEST_F(CollectionGoalTest, DeepWindowStaysWhenNoTargetIsLeft) {
    Start(Level({Goal("StoneGoal", {{"count", 2}})}));
    EXPECT_EQ(FirstGoal<CollectionGoal>().ChangeDeepIndex(), 0);
    EXPECT_EQ(FirstGoal<CollectionGoal>().GetDirection(), DeepLevelDirection::Down);
}

} // namespace

TEST_F(CollectionGoalTest, TheBoardSeesWhereIconsFlyAndWhetherEachGoalIsOpen) {
    SessionInfo& session = Start(Level({Goal("FlyingStoneGoal", {{"count", 1}})}));
    CollectionGoal& goal = FirstGoal<CollectionGoal>();

    std::vector<BoardSession::CollectionGoal> before = session.CollectionGoals("Stone");
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].nodeTarget.Get(), nullptr) << "no counter yet";
    EXPECT_EQ(before[0].collectionEffect.Get(), goal.collectionEffect.Get());

    // Shown gives the goal its counter. A view taken after that carries the counter's nodeTarget,
    // which was null in the view taken before.
    TargetCounter& counter = Shown(goal);
    const std::vector<BoardSession::CollectionGoal> seen = session.CollectionGoals("Stone");
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_NE(goal.GetNodeTarget(), nullptr);
    EXPECT_EQ(seen[0].nodeTarget.Get(), goal.GetNodeTarget());
    EXPECT_EQ(goal.GetNodeTarget(), counter.nodeTarget.Get());

    // This list is fetched once and asked again after each change, so its entries must follow the
    // goal, and must still answer once the goal has been killed and a frame has passed.
    const std::vector<BoardSession::Goal> goals = session.Goals();
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_FALSE(goals[0].IsComplete());
    goal.count = 0;
    EXPECT_TRUE(goals[0].IsComplete()) << "the view reads the goal as it is now";
    goal.Kill();
    RunFrames(1);
    EXPECT_TRUE(goals[0].IsComplete()) << "a goal that is gone is open no more";
}
