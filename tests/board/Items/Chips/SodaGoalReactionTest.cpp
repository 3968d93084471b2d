/*
 * Checks the reaction that brings soda chips onto the board for a flood goal. GetReactions leaves
 * it out while the current session has no such goal, and takes it in once the goal appears.
 * Reacting with no soda chip in play adds one at once and another 0.2 seconds later; with soda
 * chips in play it adds none.
 */
#include "board/Items/Chips/SodaGoalReaction.h"

#include "engine/runtime/Time.h"

#include "board/BoardContentFixture.h"
#include "board/Items/Chips/LifeBuoyChip.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/Reaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A session that says whether it has a flood goal.
class FloodSession : public TestSession {
public:
    bool flood = false;
    bool HasGoal(std::string_view typeName) const override { return flood && typeName == "FloodGoal"; }
};

// Runs a routine on its own object.
class RoutineHost : public engine::Behaviour {
    ENGINE_OBJECT(RoutineHost, engine::Behaviour)
};

} // namespace

ENGINE_REGISTER(RoutineHost) {}

class SodaGoalReactionTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        // Set after the base set-up, so that HasGoal is answered by this session and not by the
        // fixture's own.
        BoardSession::SetCurrent(flood);
        MakeContent({"Slot", "SimpleChip", "SodaChip"});
        MakeCells({"###"});
        Slot::InitializeAll();
        for (const auto& [at, cell] : Slot::all)
            FieldAssistant::Add<SimpleChip>(cell.Get(), ItemColor::Red);
    }

    FloodSession flood;
};

TEST_F(SodaGoalReactionTest, TakesPartOnlyWithAFloodGoal) {
    // Other pieces' reactions (the rocket stack's cleaner) take part in every session.
    const auto sodaReactions = [] {
        std::size_t found = 0;
        for (const std::unique_ptr<Reaction>& reaction : Reaction::GetReactions())
            found += dynamic_cast<SodaGoalReaction*>(reaction.get()) ? 1 : 0;
        return found;
    };
    EXPECT_EQ(sodaReactions(), 0u);
    flood.flood = true;
    EXPECT_EQ(sodaReactions(), 1u);
}

TEST_F(SodaGoalReactionTest, DropsTwoSodaChipsApartWhenNoneIsInPlay) {
    const auto count = [] { return ILiveContent::Count<LifeBuoyChip>(); };
    RoutineHost& host = engine::GameObject::Create("Host").AddComponent<RoutineHost>();
    SodaGoalReaction reaction;
    const float start = engine::Time::time();
    host.StartCoroutine(reaction.React());
    // No frame has run yet: the first chip is added inside StartCoroutine, before the routine's
    // first wait.
    EXPECT_EQ(count(), 1u);
    while (count() < 2 && engine::Time::time() - start < 1.0f)
        RunFrames(1);
    // The count is checked once a frame, so the pause may be off by one frame.
    EXPECT_NEAR(engine::Time::time() - start, 0.2f, 1.0f / 60.0f);
    EXPECT_EQ(count(), 2u);

    RunFrames(30);
    host.StartCoroutine(reaction.React());
    // Half a second is longer than the 0.2 second pause, so a late second chip would be counted
    // too.
    RunFrames(30);
    EXPECT_EQ(count(), 2u) << "a soda chip in play: none added";
}
