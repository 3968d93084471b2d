/*
 * Checks where a simple chip gets its colour, what destroying it scores and how a saved cell
 * carries the colour. Level data can set the colour first; the later OnSetup takes one from the
 * session's mask only if it is still unknown.
 */
#include "board/Items/Chips/SimpleChip.h"

#include "board/BoardFixture.h"
#include "board/Items/Chips/LifeBuoyChip.h"
#include "board/SlotContent.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

class SimpleChipTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        MakeCells({"##"});
        Slot::InitializeAll();
        session.mask.emplace();
        // Purple is the only colour set in the mask, so a chip that picks from it has a
        // predictable result.
        session.mask->Set(ItemColor::Purple, ItemColor::Purple);
    }
};

TEST_F(SimpleChipTest, ColourFromLevelDataOrFromTheMaskWhenStillUnknown) {
    SimpleChip& fromLevel = Put<SimpleChip>(At({0, 0}));
    SlotContent entry("SimpleChip", SlotContent::Type::Chip);
    entry.Item("color").ItemColor = ItemColor::Blue;
    fromLevel.OnSetupByContentInfo(At({0, 0}), entry);
    EXPECT_EQ(fromLevel.color(), ItemColor::Blue);

    SimpleChip& unknown = Put<SimpleChip>(At({1, 0}));
    unknown.OnSetup(At({1, 0}));
    EXPECT_EQ(unknown.color(), ItemColor::Purple);

    // A colour given on creation stays (a chip that keeps the colour of the one it replaces).
    fromLevel.OnSetup(At({0, 0}));
    EXPECT_EQ(fromLevel.color(), ItemColor::Blue);

    LifeBuoyChip& soda = Put<LifeBuoyChip>(At({1, 0}));
    soda.OnSetup(At({1, 0}));
    EXPECT_EQ(soda.color(), ItemColor::Purple);
}

TEST_F(SimpleChipTest, DestroyingScoresOnePoint) {
    SimpleChip& chip = Put<SimpleChip>(At({0, 0}));
    chip.SetColor(ItemColor::Red);
    EXPECT_EQ(chip.Hit(nullptr), 1);
    // Hit returns at once, but the score and the emptied cell are read after ten frames, when the
    // destruction is over.
    RunFrames(10);
    EXPECT_EQ(session.score, 1);
    EXPECT_EQ(At({0, 0}).chip(), nullptr);
}

TEST_F(SimpleChipTest, ASavedCellWritesItsChipsColour) {
    SimpleChip& chip = Put<SimpleChip>(At({1, 0}), "SimpleChip");
    chip.SetColor(ItemColor::Yellow);
    pugi::xml_document document;
    pugi::xml_node cell = document.append_child("slot");
    At({1, 0}).Serialize(cell);
    EXPECT_STREQ(cell.attribute("position").as_string(), "(1, 0)");
    // The colour is saved as its enum number, 3 for yellow. Reading the node back puts the colour
    // into the entry.
    EXPECT_EQ(cell.child("SimpleChip").attribute("color").as_int(), 3);

    SlotContent entry("SimpleChip", SlotContent::Type::Chip);
    chip.Deserialize(cell.child("SimpleChip"), entry);
    EXPECT_EQ(entry.Item("color").ItemColor, ItemColor::Yellow);
}
