// The lava's spread after a move, on small boards of test chips.

#include "board/Features/Lava/LavaChipReaction.h"

#include "board/BoardContentFixture.h"
#include "board/Features/Dynamite/DynamiteReaction.h"
#include "board/Features/Lava/LavaChip.h"
#include "board/Features/Rocket/RocketChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IBomb.h"
#include "board/TestPieces.h"
#include "core/Assistants/Project.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A bomb chip that notes when it goes off.
class NotingBomb : public TestChip, public IBomb {
    ENGINE_OBJECT(NotingBomb, TestChip)

public:
    // Ends at once, so the bomb's removal is not held up by any preparation.
    engine::Routine PreDestroying() override { co_return; }
    void Explode() override { Note(*this, "Explode"); }
};

} // namespace

ENGINE_REGISTER(NotingBomb) {}

class LavaChipReactionTest : public BoardContentTest {
protected:
    // The crushed flag belongs to the class and outlives a test. Left true, it would swallow the
    // first spread of the next one, so it is cleared here and again in TearDown.
    void SetUp() override {
        BoardContentTest::SetUp();
        LavaChip::crushed = false;
        Prefab("Lava", R"({"components": [{"type": "LavaChip", "shortName": "Lava"}]})");
        MakeContent({"Slot", "Lava"});
        session.playing = false; // pieces stay in their cells
    }
    void TearDown() override {
        LavaChip::crushed = false;
        BoardContentTest::TearDown();
    }

    // An empty cell gives false as well, since casting a null pointer yields null.
    static bool IsLava(int2 at) { return dynamic_cast<LavaChip*>(At(at).chip()) != nullptr; }

    // Runs the reaction to its end; the result it yielded last, none when it yielded none.
    static std::optional<ReactionResult> React() {
        // The routine is a coroutine of this object, so the reaction has to live until the loop
        // has finished.
        LavaChipReaction reaction;
        engine::Routine run = reaction.React();
        std::optional<ReactionResult> result;
        // Yielded values that are no ReactionResult, such as waits, are passed over and do not
        // erase a result seen earlier.
        while (run.MoveNext())
            if (const std::optional<ReactionResult> r = run.Current().ValueAs<ReactionResult>())
                result = r;
        return result;
    }

    // Coordinates rather than pointers, so the sets taken before and after a spread can be
    // compared even though the chips in the cells were replaced.
    std::set<std::pair<int, int>> LavaCells() const {
        std::set<std::pair<int, int>> cells;
        for (const auto& [at, cell] : Slot::all)
            if (IsLava(at))
                cells.insert({at.x, at.y});
        return cells;
    }
};

// Makes no assumption about which neighbour is picked: each pass must add exactly one lava cell
// beside an older one. The six open cells are all connected to (2, 1) by straight steps, so six
// passes fill them in any order and the seventh finds nothing.
TEST_F(LavaChipReactionTest, EachSpreadTakesOneStraightNeighbourAndNeverABlockedEmptyOrInactiveCell) {
    // Columns 0-2 are in play, column 3 is not. (1, 2) holds a block, (0, 0) is empty.
    MakeCells({"####", "####", "####"});
    // Set before InitializeAll, so that the cells are initialised with the play area already in
    // place.
    session.active = {{0, 0}, {3, 3}};
    Slot::InitializeAll();
    // The three cells left out are the lava's own, the empty one and the one that gets the block.
    for (const auto& [at, cell] : Slot::all)
        if (at != int2{2, 1} && at != int2{0, 0} && at != int2{1, 2})
            Put<TestChip>(*cell.Get(), "Chip");
    Put<TestBlock>(At({1, 2}), "Block");
    FieldAssistant::Add<LavaChip>(&At({2, 1}), ItemColor::Unknown);

    // Six cells can take lava: (0, 1), (0, 2), (1, 0), (1, 1), (2, 0), (2, 2).
    for (int spread = 1; spread <= 6; ++spread) {
        SCOPED_TRACE(spread);
        const std::set<std::pair<int, int>> before = LavaCells();
        EXPECT_EQ(React(), ReactionResult::Gravity);
        const std::set<std::pair<int, int>> after = LavaCells();
        // Stops the test here, because the search below for the new cell relies on there being
        // one.
        ASSERT_EQ(after.size(), before.size() + 1);
        for (const auto& [x, y] : after) {
            if (before.count({x, y}))
                continue;
            bool besideLava = false;
            // A distance of 1 summed over both axes excludes diagonals: (1, 0) seen from (2, 1)
            // gives 1 + 1 = 2 and does not count. Only cells that were lava before this pass are
            // compared.
            for (const auto& [lx, ly] : before)
                besideLava = besideLava || std::abs(lx - x) + std::abs(ly - y) == 1;
            EXPECT_TRUE(besideLava) << x << "," << y;
        }
    }
    EXPECT_EQ(React(), std::nullopt) << "nothing left to take";
    EXPECT_FALSE(IsLava({0, 0}));
    EXPECT_EQ(At({0, 0}).chip(), nullptr);
    EXPECT_NE(At({1, 2}).block(), nullptr);
    for (int y = 0; y < 3; ++y)
        EXPECT_FALSE(IsLava({3, y})) << y;
}

// The spread removes a chip without treating it as a hit. A bomb is used because an ordinary
// destruction would also set it off, which its note in the journal would reveal.
TEST_F(LavaChipReactionTest, TheChipItTakesLeavesWithoutScoreAnnouncementOrExplosion) {
    MakeCells({"##"});
    Slot::InitializeAll();
    FieldAssistant::Add<LavaChip>(&At({0, 0}), ItemColor::Unknown);
    // Held through a Ref because the spread destroys the chip, and the Ref can still be asked
    // whether it exists.
    const engine::Ref<NotingBomb> bomb(Put<NotingBomb>(At({1, 0}), "Bomb"));
    int announced = 0;
    Project::onSlotContentPrepareToDestroy.Add([&announced](ISlotContent&) { ++announced; });

    EXPECT_EQ(React(), ReactionResult::Gravity);
    // Gives the removal, and any explosion that might follow it, frames to happen before the
    // checks.
    RunFrames(3);

    EXPECT_TRUE(IsLava({1, 0}));
    EXPECT_FALSE(bomb.IsValid());
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(session.score, 0);
    for (const std::string& line : Journal())
        EXPECT_EQ(line.find("Explode"), std::string::npos) << line;
}

// The flag is used up by the reaction that sees it: the first run yields nothing and clears it,
// the second spreads as usual. (1, 0) is the only neighbour of the lava, so the cell it takes is
// certain.
TEST_F(LavaChipReactionTest, BrokenLavaHoldsBackExactlyOneSpread) {
    MakeCells({"###"});
    Slot::InitializeAll();
    FieldAssistant::Add<LavaChip>(&At({0, 0}), ItemColor::Unknown);
    Put<TestChip>(At({1, 0}), "Chip");
    Put<TestChip>(At({2, 0}), "Chip");
    LavaChip::crushed = true;

    EXPECT_EQ(React(), std::nullopt);
    EXPECT_FALSE(LavaChip::crushed);
    EXPECT_FALSE(IsLava({1, 0}));
    EXPECT_EQ(React(), ReactionResult::Gravity);
    EXPECT_TRUE(IsLava({1, 0}));
}

TEST_F(LavaChipReactionTest, RunsAfterTheStackCleanerAndBeforeTheDynamiteCountdown) {
    // Without a flood goal: the cleaner and the spread share priority 0 (registry order), the
    // dynamite's countdown comes last at 200.
    std::vector<std::string> order;
    // Reactions of other types are skipped, so the test fixes only the relative order of these
    // three and does not depend on what else is registered.
    for (const std::unique_ptr<Reaction>& reaction : Reaction::GetReactions()) {
        if (dynamic_cast<RocketChip::RocketChipStackCleaner*>(reaction.get()))
            order.emplace_back("RocketChip.RocketChipStackCleaner");
        else if (dynamic_cast<LavaChipReaction*>(reaction.get()))
            order.emplace_back("LavaChipReaction");
        else if (dynamic_cast<DynamiteReaction*>(reaction.get()))
            order.emplace_back("DynamiteReaction");
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"RocketChip.RocketChipStackCleaner", "LavaChipReaction", "DynamiteReaction"}));
    LavaChipReaction lava;
    EXPECT_EQ(lava.GetReactionType(), ReactionType::Move);
}
