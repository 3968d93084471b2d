/*
 * Checks what copying a level, a cell or a multi-cell object duplicates and what both sides go on
 * sharing. The tests change the copy and then look at the original: a change that shows through
 * means shared data, one that doesn't means a deep copy. The setters for a cell's chip and block
 * are checked too, since they decide the order of its entries. Code that changes a copied level
 * has to know this split, because part of its edits reach the source.
 */
#include "board/LevelDesign.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Tavrik::GameCore::int2;

namespace {

std::shared_ptr<SlotContent> Entry(const std::string& name, SlotContent::Type type) {
    auto entry = std::make_shared<SlotContent>(name, type);
    // Every entry gets a parameter with a known value, so that tests can tell a copied parameter
    // from a shared one.
    entry->Item("layer").SetInt(2);
    return entry;
}

std::vector<std::string> Names(const SlotSettings& cell) {
    std::vector<std::string> names;
    for (const auto& entry : cell.content)
        names.push_back(entry->name);
    return names;
}

TEST(LevelCloneTest, CellCopyMovesChipThenBlockToTheEnd) {
    SlotSettings cell(int2(2, 3));
    cell.spawn = true;
    cell.balloonSpawnPoint = true;
    cell.content = {Entry("Ice", SlotContent::Type::Modifier), Entry("SimpleChip", SlotContent::Type::Chip),
                    Entry("Generator", SlotContent::Type::Modifier), Entry("Lock", SlotContent::Type::Block)};

    const auto copy = cell.Clone();
    // Modifiers keep their order, then come the chip and the block: SimpleChip moves from second
    // to third place. The source cell keeps its own order.
    EXPECT_EQ(Names(*copy), (std::vector<std::string>{"Ice", "Generator", "SimpleChip", "Lock"}));
    EXPECT_EQ(Names(cell), (std::vector<std::string>{"Ice", "SimpleChip", "Generator", "Lock"}));
    EXPECT_EQ(copy->position, int2(2, 3));
    EXPECT_TRUE(copy->spawn);
    EXPECT_TRUE(copy->balloonSpawnPoint);
    EXPECT_FALSE(copy->exitPoint);
    for (std::size_t i = 0; i < copy->content.size(); ++i) {
        SCOPED_TRACE(copy->content[i]->name);
        // Matched by name, because the same index holds different entries in copy and original.
        const auto original = cell.GetSlotContent(copy->content[i]->name);
        EXPECT_NE(copy->content[i], original);
        EXPECT_EQ(copy->content[i]->type, original->type);
        EXPECT_NE(copy->content[i]->parameters[0], original->parameters[0]) << "parameters are copied";
        EXPECT_EQ(copy->content[i]->Item("layer").Int(), 2);
    }
}

TEST(LevelCloneTest, ChipAndBlockSettersReplaceEveryEntryOfTheirType) {
    SlotSettings cell;
    cell.content = {Entry("A", SlotContent::Type::Chip), Entry("M", SlotContent::Type::Modifier),
                    Entry("B", SlotContent::Type::Chip)};
    // With two chips in the cell, the first one listed counts.
    EXPECT_EQ(cell.chip()->name, "A");
    EXPECT_EQ(cell.current()->name, "A") << "no block: the chip";

    // The entry comes in with the type Unknown; the setter stamps it as a block.
    cell.SetBlock(Entry("Crate", SlotContent::Type::Unknown));
    EXPECT_EQ(cell.block()->type, SlotContent::Type::Block);
    EXPECT_EQ(cell.current()->name, "Crate");

    // The argument is already in the cell. Both A and B are removed first and A is then added at
    // the end, so it must outlive its own removal.
    cell.SetChip(cell.chip());
    EXPECT_EQ(Names(cell), (std::vector<std::string>{"M", "Crate", "A"}));
    cell.SetChip(nullptr);
    EXPECT_EQ(Names(cell), (std::vector<std::string>{"M", "Crate"}));
    EXPECT_EQ(cell.chip(), nullptr);
    EXPECT_TRUE(cell.HasContent("M"));
    EXPECT_FALSE(cell.HasContent("A"));
}

TEST(LevelCloneTest, SessionCopySharesExactlyWhatTheLevelLists) {
    LevelDesign level;
    level.number = 4;
    level.Item("limit").SetInt(5);
    auto goal = std::make_shared<LevelGoalInfo>();
    goal->Item("count").SetInt(10);
    level.goals.push_back(goal);
    auto cell = std::make_shared<SlotSettings>(int2(0, 0));
    cell->SetChip(Entry("SimpleChip", SlotContent::Type::Chip));
    level.slots.push_back(cell);
    auto walls = std::make_shared<LevelExtensionInfo>();
    walls->Item(int2(0, 0), true)->Item("h").SetBool(true);
    walls->LevelItem("width").Float = 0.5f;
    level.extensions.push_back(walls);
    level.bigObjects->push_back(std::make_shared<BigObjectSettings>(int2(1, 1)));

    const auto copy = level.Clone();
    EXPECT_EQ(copy->number, 4);

    // Shared: the level parameters, the goals' parameters, the multi-cell objects, the size.
    copy->Item("limit").SetInt(6);
    // Looking up a missing name adds it. It appears in the original too, so the list itself is
    // shared and not just its entries.
    copy->Item("added");
    EXPECT_EQ(level.Item("limit").Int(), 6);
    EXPECT_TRUE(level.HasParameter("added"));
    ASSERT_EQ(copy->goals.size(), 1u);
    // The goal object is new, but its parameters are the same: setting 3 through the copy replaces
    // the original's 10.
    EXPECT_NE(copy->goals[0], goal);
    copy->goals[0]->Item("count").SetInt(3);
    EXPECT_EQ(goal->Item("count").Int(), 3);
    copy->bigObjects->clear();
    EXPECT_TRUE(level.bigObjects->empty());
    copy->SetWidth(7);
    EXPECT_EQ(level.width(), 7);

    // Copied: the cells with their entries, the extensions with theirs.
    copy->slots[0]->chip()->Item("layer").SetInt(9);
    copy->slots[0]->position = int2(5, 5);
    EXPECT_EQ(cell->chip()->Item("layer").Int(), 2);
    EXPECT_EQ(cell->position, int2(0, 0));
    copy->extensions[0]->Item(int2(0, 0), false)->Item("h").SetBool(false);
    copy->extensions[0]->LevelItem("width").Float = 2.0f;
    // True adds the missing cell, here to the copy only: the original still counts one.
    copy->extensions[0]->Item(int2(4, 4), true);
    EXPECT_TRUE(walls->Item(int2(0, 0), false)->Item("h").Bool());
    EXPECT_EQ(walls->LevelItem("width").Float, 0.5f);
    EXPECT_EQ(walls->slotParameters.size(), 1u);

    // A goal added to the copy is the copy's alone.
    copy->goals.push_back(std::make_shared<LevelGoalInfo>());
    // The list of goals is the copy's own, although the parameters inside the copied goals are
    // shared.
    EXPECT_EQ(level.goals.size(), 1u);
}

TEST(LevelCloneTest, BigObjectCopySharesPositionAndHolderData) {
    BigObjectSettings shell(int2(2, 2));
    shell.content->name = "Shell";
    shell.content->Item("items").SetInt(3);
    const auto copy = shell.Clone();
    EXPECT_EQ(copy->position, shell.position);
    // Compares the holder data by identity: both objects point to the same block data, while the
    // content entry is duplicated.
    EXPECT_EQ(copy->blockDataBigObject, shell.blockDataBigObject);
    EXPECT_EQ(copy->blockDataBigObject->blockType, "None");
    EXPECT_NE(copy->content, shell.content);
    copy->content->Item("items").SetInt(1);
    EXPECT_EQ(shell.content->Item("items").Int(), 3);
}

} // namespace
