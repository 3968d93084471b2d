/*
 * Tests the rule's decision to send a level back to waiting for a move, instead of losing or
 * shuffling, while a bomb is on the board. Each case starts a session with chosen goals, moves and
 * depth, places a bomb if asked, and compares the mode that BombOverride returns with the one
 * requested.
 */
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/Slot.h"
#include "match/GoalFixture.h"

#include <gtest/gtest.h>

// The smallest bomb: a coloured chip that is an `IBomb`.
class OverrideBomb : public IChip, public IColored, public IBomb {
    ENGINE_OBJECT(OverrideBomb, IChip)

public:
    ItemColor color() const override { return ItemColor::Red; }
    void SetColor(ItemColor /*value*/) override {}
    // The co_return makes this body a coroutine, as the Routine return type needs, though it has
    // no steps.
    engine::Routine PreDestroying() override { co_return; }
    void Explode() override {}
    void Serialize(pugi::xml_node& /*element*/) const override {}
    void Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) override {}
};

// Registers the class with the engine, with no fields to read from data.
ENGINE_REGISTER(OverrideBomb) {}

namespace {

class BombOverrideTest : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        MakeContent();
    }
    void TearDown() override {
        Slot::ClearAll();
        GoalTest::TearDown();
    }
    // A live bomb in an active cell of its own.
    static void PlaceBomb() {
        Slot& cell = engine::GameObject::Create("Cell").AddComponent<Slot>();
        cell.isActiveSlot = true;
        OverrideBomb& bomb = engine::GameObject::Create("Bomb").AddComponent<OverrideBomb>();
        // No board is built here, so the bomb is listed as live content and tied to its active
        // cell by hand.
        ILiveContent::Add(bomb);
        bomb.slot = engine::Ref<Slot>(&cell);
    }
};

TEST_F(BombOverrideTest, ABombKeepsTheLevelGoingWhileMovesAreLeft) {
    using M = PlayingMode;
    // A loss or a shuffle turns into Wait only with an unmet goal, a bomb and moves left. Without
    // moves the bomb does not help, and a requested shuffle even becomes a loss. Met targets and
    // other modes pass through unchanged.
    const struct {
        const char* name;
        bool goal; // an unmet goal (else none: the targets are complete)
        bool bomb;
        bool deep;
        int moves;
        M requested;
        M expected;
    } cases[] = {
        {"NoBombLoses", true, false, false, 5, M::YouLose, M::YouLose},
        {"BombWithMovesWaitsAfterALoss", true, true, false, 5, M::YouLose, M::Wait},
        {"BombWithMovesWaitsAfterAFailedShuffle", true, true, false, 5, M::Shuffle, M::Wait},
        {"BombWithoutMovesLoses", true, true, false, 0, M::Shuffle, M::YouLose},
        {"MetTargetsStand", false, true, false, 5, M::Shuffle, M::Shuffle},
        {"OtherModesStand", true, true, false, 5, M::TargetChecking, M::TargetChecking},
        {"DeepWindowThatWouldNotScrollWaits", true, true, true, 5, M::YouLose, M::Wait},
        {"DeepWithoutMovesStands", true, true, true, 0, M::YouLose, M::YouLose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<LevelDesign> level = c.goal ? Level({Goal("StoneGoal", {{"count", 3.0f}})}) : Level({});
        // The design is filled in before Start creates the session from it. The deep height of 20
        // is set in each case, but the deep flag differs.
        level->movesCount = c.moves;
        level->SetHeight(9);
        level->deep = c.deep;
        level->deepHeight = 20;
        SessionInfo& session = Start(level);
        if (c.bomb)
            PlaceBomb();
        EXPECT_EQ(session.rule->BombOverride(c.requested), c.expected);
        // Cells, live content and the current session are static, so a bomb left in them would
        // still be there for the next case.
        Slot::ClearAll();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
    }
}

} // namespace
