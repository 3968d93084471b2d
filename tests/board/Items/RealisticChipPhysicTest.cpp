/*
 * Checks the chip physic that lets a chip slide diagonally when the way straight down is blocked,
 * and the lookup of physics by name. The fixture builds a full 3 by 3 field with a chip in the
 * middle and a block under it, so that only (0, 0) and (2, 0) are left as targets. Tests raise the
 * gravity mode on the initialized physic and then ask where the chip in (1, 1) would fall.
 */
#include "board/Items/RealisticChipPhysic.h"

#include "board/BoardFixture.h"
#include "board/Items/ISlotModifier.h"
#include "board/Items/StraightChipPhysic.h"
#include "board/TestPieces.h"
#include "core/Assistants/Project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tavrik::GameCore::int2;

namespace {

// A modifier whose class name marks it as a generator.
class TestSlotGenerator : public ISlotModifier {
    ENGINE_OBJECT(TestSlotGenerator, ISlotModifier)

public:
    void Serialize(pugi::xml_node&) const override {}
    void Deserialize(const pugi::xml_node&, SlotContent&) override {}
};

} // namespace

ENGINE_REGISTER(TestSlotGenerator) {}

class RealisticChipPhysicTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        MakeCells({"###", "###", "###"});
        Slot::InitializeAll();
        physic.Initialize();
        Put<TestBlock>(At({1, 0}), "Below"); // the straight way down from (1, 1) is blocked
        Put<TestChip>(At({1, 1}), "Chip");
    }

    RealisticChipPhysic physic;
};

TEST_F(RealisticChipPhysicTest, SlidesLowerLeftThenLowerRight) {
    Project::onPlayingModeChanged.Raise(PlayingMode::Gravity);
    // Both lower corners are free, so the left one wins. Filling it turns the answer to the right
    // one, and filling that too leaves null.
    EXPECT_EQ(physic.GetFallingSlot(At({1, 1})), &At({0, 0}));
    Put<TestChip>(At({0, 0}), "Taken");
    EXPECT_EQ(physic.GetFallingSlot(At({1, 1})), &At({2, 0}));
    Put<TestChip>(At({2, 0}), "Taken too");
    EXPECT_EQ(physic.GetFallingSlot(At({1, 1})), nullptr);
}

TEST_F(RealisticChipPhysicTest, NeverSlidesUnderAWaitingChipOrIntoAGeneratorColumn) {
    Put<TestSlotGenerator>(At({0, 2}), "Generator");
    Project::onPlayingModeChanged.Raise(PlayingMode::Gravity);
    EXPECT_EQ(physic.straightSlots.size(), 3u) << "the generator's column";
    // (0, 0) is empty and would come first, but the generator at (0, 2) feeds that column, so the
    // chip goes right.
    EXPECT_EQ(physic.GetFallingSlot(At({1, 1})), &At({2, 0}));

    Put<TestChip>(At({1, 2}), "Above");
    // (2, 0) is still free; the chip waiting directly above is enough to stop the slide.
    EXPECT_EQ(physic.GetFallingSlot(At({1, 1})), nullptr);
}

TEST_F(RealisticChipPhysicTest, NamesAndTheDefault) {
    EXPECT_EQ(IChipPhysic::GetName(IChipPhysic::defaultPhysic()), "Straight");
    ASSERT_NE(IChipPhysic::Find("Realistic"), nullptr);
    EXPECT_EQ(IChipPhysic::GetName(*IChipPhysic::Find("Realistic")), "Realistic");
    // An unknown name gives the default physic, where Find is the call whose result is checked for
    // null.
    EXPECT_EQ(&IChipPhysic::GetOrDefault("Sideways"), &IChipPhysic::defaultPhysic());
    EXPECT_TRUE(RealisticChipPhysic::GeneratorChecker(Put<TestSlotGenerator>(At({2, 2}), "G")));
}
