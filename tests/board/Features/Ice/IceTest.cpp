/*
 * Takes ice through its life on small boards of red chips: it breaks when a match destroys a chip
 * close by, spreads by a reaction, and is drawn by one shared mesh. Breaking and spreading meet in
 * the static flag Ice::crushed, which the breaking ice sets and the next reaction clears instead
 * of growing. The mesh is reached through the static Ice::renderer, which follows the iced cells
 * as they come and go. Since both are static, they outlast a single piece of ice and have to be
 * reset between cases and boards.
 */
#include "board/Features/Ice/Ice.h"

#include "board/BoardContentFixture.h"
#include "board/Features/Ice/IceReaction.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/Chips/StoneChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/SlotContent.h"
#include "board/SlotSettings.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using Tavrik::GameCore::int2;

namespace {

// Builds ice from prefabs, with its mesh in a prefab of its own that "slotRenderer" names. Board()
// fills each cell with a chip, because ice lies over a chip and grows only onto cells that have
// one.
class IceTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        Prefab("Ice",
               R"({"components": [{"type": "Ice", "shortName": "Ice", "slotRenderer": {"prefab": "IceMesh"}}]})");
        Prefab("IceMesh",
               R"({"components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "SlotRenderer"}]})");
        MakeContent({"Slot", "SimpleChip", "Stone", "Block", "Ice", "IceMesh"});
        // Static flags survive from one test to the next, and a crushed flag left true would hold
        // back the first growth.
        Ice::ResetClassFlags();
    }

    // Cells from rows of text (see MakeCells), each holding a plain chip.
    void Board(const std::vector<std::string>& rows) {
        MakeCells(rows);
        Slot::InitializeAll();
        for (const auto& [at, cell] : Slot::all)
            FieldAssistant::Add<SimpleChip>(cell.Get(), ItemColor::Red);
    }

    // The result of Add is dereferenced at once, so use this only on a cell that can take ice.
    static Ice& Freeze(int2 at) { return *FieldAssistant::Add<Ice>(&At(at), ItemColor::Unknown); }

    // Runs the reaction to its end; its last result, none when it yielded none.
    static std::optional<ReactionResult> React() {
        IceReaction reaction;
        // Stepped by hand with no frames in between, so one call is one whole reaction.
        engine::Routine routine = reaction.React();
        std::optional<ReactionResult> result;
        while (routine.MoveNext())
            if (const std::optional<ReactionResult> r = routine.Current().ValueAs<ReactionResult>())
                result = r;
        return result;
    }

    // Looks at the block of each cell; the cast gives null for other blocks and for cells without
    // one. The cells come in the order of Slot::all, which the comparisons in the tests rely on.
    static std::vector<int2> IcedCells() {
        std::vector<int2> cells;
        for (const auto& [at, cell] : Slot::all)
            if (dynamic_cast<Ice*>(cell->block()))
                cells.push_back(at);
        return cells;
    }
};

TEST_F(IceTest, BreaksWhenAMatchDestroysAChipInItsCellOrAStraightNeighbour) {
    enum class Victim { PlainChip, ChipUnderTheIce, Stone, Block };
    struct Case {
        std::string name;
        int2 victimAt;
        Victim victim;
        HitReason reason;
        bool breaks;
    };
    // The ice is at (1, 1). A match must destroy a chip there or one straight step away; the other
    // cases each change one thing: the direction, the distance, the reason or the kind of victim.
    const std::vector<Case> cases = {
        {"straight neighbour, match", {1, 2}, Victim::PlainChip, HitReason::Matching, true},
        {"its own chip, match", {1, 1}, Victim::ChipUnderTheIce, HitReason::Matching, true},
        {"diagonal neighbour, match", {2, 2}, Victim::PlainChip, HitReason::Matching, false},
        {"two cells away, match", {1, 3}, Victim::PlainChip, HitReason::Matching, false},
        {"straight neighbour, bomb", {0, 1}, Victim::PlainChip, HitReason::BombExplosion, false},
        {"stone neighbour, match", {1, 0}, Victim::Stone, HitReason::Matching, false},
        {"block neighbour, match", {2, 1}, Victim::Block, HitReason::Matching, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ILiveContent::KillEverything(); // the last case's ice stops listening
        RunFrames(1);
        Slot::ClearAll();
        Board({"###", "###", "###", "###"});
        Ice& ice = Freeze({1, 1});
        session.playing = false; // nothing falls into the emptied cells
        ISlotContent* victim = nullptr;
        switch (c.victim) {
        // Both kinds are fetched alike, since chip() still finds the chip when ice covers it; only
        // the position differs.
        case Victim::PlainChip:
        case Victim::ChipUnderTheIce:
            victim = At(c.victimAt).chip();
            break;
        case Victim::Stone:
            victim = FieldAssistant::Add<StoneChip>(&At(c.victimAt), ItemColor::Unknown);
            break;
        case Victim::Block:
            victim = &Put<TestBlock>(At(c.victimAt), "Block");
            break;
        }
        ASSERT_NE(victim, nullptr);
        // Destroyed as the hit would destroy it: the ice over its own chip takes a cell's hits.
        victim->context.emplace(c.reason);
        // The reason has to be in the context by now, because the ice judges the victim's
        // destruction by it.
        victim->StartDestroying();
        RunFrames(2);

        EXPECT_TRUE(victim->destroying());
        EXPECT_EQ(ice.destroying(), c.breaks);
        RunFrames(10);
        EXPECT_EQ(Ice::crushed, c.breaks) << "set once the ice's own destroying part runs";
        // No reaction runs here to clear the flag, so a true left by a breaking case would fail
        // the next case that expects false.
        Ice::crushed = false;
    }
}

TEST_F(IceTest, GrowsOneCellPerReactionUnlessIceWasCrushed) {
    Board({"###"});
    Freeze({0, 0});
    // Set by hand, so the reaction's answer to the flag is tested without breaking any ice.
    Ice::crushed = true;

    // Cell (1, 0) is free to take ice, so only the flag can explain that nothing grew.
    EXPECT_EQ(React(), std::nullopt);
    EXPECT_FALSE(Ice::crushed) << "the reaction clears the flag";
    EXPECT_EQ(IcedCells(), std::vector<int2>({{0, 0}}));

    // With the flag cleared, growth takes one cell a time: (1, 0), then (2, 0). Each growth yields
    // Gravity, and a full row yields nothing.
    EXPECT_EQ(React(), ReactionResult::Gravity);
    EXPECT_EQ(IcedCells(), std::vector<int2>({{0, 0}, {1, 0}}));
    EXPECT_EQ(React(), ReactionResult::Gravity);
    EXPECT_EQ(React(), std::nullopt) << "no chip cell next to ice is left";
    EXPECT_EQ(IcedCells().size(), 3u);
}

TEST_F(IceTest, NeverGrowsOntoEmptyInactiveOrBlockedCellsNorThroughWalls) {
    // Ice at (1, 1); around it: (0, 1) empty, (2, 1) out of play, (1, 2) under a block, (1, 0)
    // behind a wall.
    Board({"###", "###", "###"});
    Freeze({1, 1});
    At({0, 1}).chip()->Hide();
    At({2, 1}).isActiveSlot = false;
    Put<TestBlock>(At({1, 2}), "Block");
    // Only the link from the iced cell downwards is cut, not the one back, and that is enough to
    // stop growth.
    At({1, 1}).nearSlot.Set(Slot::Side::Bottom, nullptr);
    RunFrames(1);

    EXPECT_TRUE(IceReaction::Candidates().empty());
    EXPECT_EQ(React(), std::nullopt);
    EXPECT_EQ(IcedCells(), std::vector<int2>({{1, 1}}));

    // Putting one cell back in play makes it the only candidate, which shows that its inactive
    // state alone had kept the ice out.
    At({2, 1}).isActiveSlot = true;
    EXPECT_EQ(React(), ReactionResult::Gravity);
    EXPECT_EQ(IcedCells(), std::vector<int2>({{1, 1}, {2, 1}}));
}

TEST_F(IceTest, TheSharedMeshDrawsTheLiveIceAndTheNextBoardMakesItsOwn) {
    Board({"####"});
    // The level lists ice in two cells: the builder sets both up, the first makes the mesh.
    for (const std::shared_ptr<SlotSettings>& settings : session.level->slots)
        if (settings->position.x < 2)
            settings->content.push_back(std::make_shared<SlotContent>("Ice", SlotContent::Type::Block));
    std::vector<Ice*> iced;
    for (int x = 0; x < 2; ++x) {
        Ice& ice = Freeze({x, 0});
        // The entry just added is the last in the cell's list. Using x as the index relies on the
        // settings of this one-row board being in the order of their x.
        ice.OnSetupByContentInfo(At({x, 0}), *session.level->slots[static_cast<std::size_t>(x)]->content.back());
        iced.push_back(&ice);
    }
    RunFrames(1);
    // Kept to compare later: the mesh must stay the same object while ice comes and goes.
    SlotRenderer* mesh = Ice::renderer.Get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(ILiveContent::Count<SlotRenderer>(), 1u);
    EXPECT_EQ(Ice::renderer.Cells(), std::vector<int2>({{0, 0}, {1, 0}}));

    // Breaking ice leaves the mesh at once; ice grown in play joins it.
    iced[0]->StartDestroying();
    RunFrames(10);
    EXPECT_EQ(Ice::renderer.Cells(), std::vector<int2>({{1, 0}}));
    Freeze({3, 0});
    RunFrames(2);
    EXPECT_EQ(Ice::renderer.Cells(), std::vector<int2>({{1, 0}, {3, 0}}));
    EXPECT_EQ(Ice::renderer.Get(), mesh);

    // Removing the board kills the mesh; the next board's first ice makes a new one.
    ILiveContent::KillEverything();
    RunFrames(1);
    // The static handle gives null once its mesh is killed, so the next ice knows to make another.
    EXPECT_EQ(Ice::renderer.Get(), nullptr);
    Slot::ClearAll();
    // The old settings still hold the ice entries added above, so they are dropped before the new
    // row is laid.
    session.level->slots.clear();
    Board({"##"});
    // No level entry is applied this time: ice made in play can also be the one that creates the
    // mesh.
    Freeze({1, 0});
    RunFrames(1);
    ASSERT_NE(Ice::renderer.Get(), nullptr);
    EXPECT_EQ(ILiveContent::Count<SlotRenderer>(), 1u);
    EXPECT_EQ(Ice::renderer.Cells(), std::vector<int2>({{1, 0}}));
}

} // namespace
