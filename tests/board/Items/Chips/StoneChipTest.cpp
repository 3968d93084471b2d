/*
 * Rebuilds a three by four board for each row of a case table, hits one piece near a stone chip
 * and checks whether the stone breaks with it. Only a match that destroys an ordinary chip
 * straight beside the stone may break it.
 */
#include "board/Items/Chips/StoneChip.h"

#include "board/BoardFixture.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tavrik::GameCore::int2;

class StoneChipTest : public BoardTest {};

TEST_F(StoneChipTest, BreaksOnlyNextToAChipAMatchDestroys) {
    struct Case {
        std::string name;
        int2 victimAt;
        bool victimIsStone;
        HitReason reason;
        bool breaks;
    };
    const std::vector<Case> cases = {
        {"straight neighbour, match", {1, 2}, false, HitReason::Matching, true},
        {"diagonal neighbour, match", {2, 2}, false, HitReason::Matching, false},
        {"straight neighbour, bomb", {0, 1}, false, HitReason::BombExplosion, false},
        {"stone neighbour, match", {1, 0}, true, HitReason::Matching, false},
        {"two cells away, match", {1, 3}, false, HitReason::Matching, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ILiveContent::KillEverything(); // the last case's stones stop listening
        RunFrames(1);
        Slot::ClearAll();
        MakeCells({"###", "###", "###", "###"});
        Slot::InitializeAll();
        // The stone stands at (1, 1): (1, 2), (0, 1) and (1, 0) touch it in a straight line, (2,
        // 2) is diagonal.
        StoneChip& stone = Put<StoneChip>(At({1, 1}), "Stone");
        ISlotContent& victim = c.victimIsStone ? static_cast<ISlotContent&>(Put<StoneChip>(At(c.victimAt), "Other"))
                                               : Put<TestChip>(At(c.victimAt), "Victim");
        session.playing = false; // nothing falls into the emptied cells
        const HitContext context(c.reason);

        At(c.victimAt).Hit(&context);
        RunFrames(2);

        // The victim must be destroyed in each case, so that a whole stone cannot come from a hit
        // that did nothing.
        EXPECT_TRUE(victim.destroying());
        EXPECT_EQ(stone.destroying(), c.breaks);
        RunFrames(10);
    }
}
