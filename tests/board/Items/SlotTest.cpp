/*
 * Checks the board's cells: how they link to neighbours, where chips fall from them, how walls cut
 * and restore those links, and how hits and contents are handled. Most tests lay out cells from
 * rows of text, let InitializeAll link them, then apply an extension and look at the resulting
 * maps. The cell registries are static, so table tests clear them, and the level's own list,
 * before each case. Falling maps are derived from the links, so they have to be calculated again
 * after walls or cells are added.
 */
#include "board/Items/Slot.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include "board/BoardFixture.h"
#include "board/Items/AntiGravitation.h"
#include "board/Items/Wall.h"
#include "board/LevelExtensionInfo.h"
#include "board/SlotExtension.h"
#include "board/SpecialRenderers/BorderRenderer.h"
#include "board/TestPieces.h"
#include "core/Assistants/GameCore/Side.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;

namespace {

// An extension entry whose cells have the named parameters set to 1.
std::shared_ptr<LevelExtensionInfo> Entry(const std::vector<std::pair<int2, std::vector<std::string>>>& cells) {
    auto entry = std::make_shared<LevelExtensionInfo>();
    for (const auto& [at, names] : cells) {
        auto cell = std::make_shared<SlotExtension>(at);
        for (const std::string& name : names)
            cell->Item(name).SetBool(true);
        entry->slotParameters.push_back(cell);
    }
    return entry;
}

template <class Extension>
Extension& Apply(const std::shared_ptr<LevelExtensionInfo>& entry) {
    // The entry is stored in info before Setup runs with the same entry. The component sits alone
    // on its object, so a test that needs renderers beside the wall builds its object itself.
    Extension& extension = engine::GameObject::Create("Extension").AddComponent<Extension>();
    extension.info = entry;
    extension.Setup(*entry);
    return extension;
}

std::optional<int2> Target(const Slot& cell, Side side) {
    // Both a missing side and a side with an empty link give nullopt, so callers that care about
    // the difference also check Contains.
    const engine::Ref<Slot>* target = cell.falling.Find(side);
    if (!target || !target->IsValid())
        return std::nullopt;
    return (*target)->position;
}

} // namespace

class SlotTest : public BoardTest {};

TEST_F(SlotTest, FallingMapsFollowHolesWallsAndDirections) {
    struct Expect {
        int2 cell;
        Side side;
        std::optional<int2> target;
    };
    struct Case {
        std::string name;
        std::vector<std::string> rows; // first row on top
        int2 levelSize;
        // Runs after the cells are linked, because walls and directions change links that must
        // already exist.
        std::function<void()> extend;
        std::vector<Expect> expect;
        std::vector<int2> noFallingSides; // cells whose falling map is empty
    };
    // The first row of text has the highest y: in the case across a hole, the four rows put the
    // cells at y = 3 and y = 0, and the fall goes from (0, 3) over two gaps to (0, 0).
    const std::vector<Case> cases = {
        {"straight neighbour",
         {"#", "#"},
         {1, 2},
         {},
         {{{0, 1}, Side::Bottom, int2{0, 0}}, {{0, 0}, Side::Bottom, {}}},
         {}},
        {"across a hole", {"#", ".", ".", "#"}, {1, 4}, {}, {{{0, 3}, Side::Bottom, int2{0, 0}}}, {}},
        {"hole at the bottom edge", {"#", "."}, {1, 2}, {}, {{{0, 1}, Side::Bottom, {}}}, {}},
        {"walk stops at the level's edge",
         {"#", "."},
         {1, 2},
         [this] {
             // This cell lies below the level. The walk from (0, 1) crosses the hole at (0, 0) and
             // must end there instead of finding it.
             MakeCell({0, -1});
         },
         {{{0, 1}, Side::Bottom, {}}},
         {}},
        {"wall below",
         {"###", "###", "###", "###"},
         {3, 4},
         [] {
             // The wall lies between (2, 3) and (2, 2), so only that one step is blocked; the cell
             // below it and the column beside it still fall.
             Apply<Wall>(Entry({{{2, 3}, {Wall::horizKey}}}));
         },
         {{{2, 3}, Side::Bottom, {}}, {{2, 2}, Side::Bottom, int2{2, 1}}, {{1, 3}, Side::Bottom, int2{1, 2}}},
         {}},
        {"wall across a hole is not consulted",
         {"#", ".", "#"},
         {1, 3},
         [] {
             // Walls are keyed on the hole and on the cell above it, yet the fall from (0, 2) to
             // (0, 0) stands, because a step across a hole doesn't go by the link to a direct
             // neighbour.
             Apply<Wall>(Entry({{{0, 1}, {Wall::horizKey}}, {{0, 2}, {Wall::horizKey}}}));
         },
         {{{0, 2}, Side::Bottom, int2{0, 0}}},
         {}},
        {"one upward entry",
         {"##", "..", "##"},
         {2, 3},
         [] {
             // One entry is enough to switch the whole field: (0, 0) falls up across the hole, and
             // the three cells without an entry get no direction at all, not the usual downward
             // one.
             Apply<AntiGravitation>(Entry({{{0, 0}, {"Top"}}}));
         },
         {{{0, 0}, Side::Top, int2{0, 2}}},
         {{1, 0}, {0, 2}, {1, 2}}},
        {"cells far apart in a tall level",
         {},
         {1, INT_MAX},
         [this] {
             // The cells are two billion rows apart, so a search that visited row after row would
             // make this case take very long.
             MakeCell({0, 0});
             MakeCell({0, 2000000000});
         },
         {{{0, 2000000000}, Side::Bottom, int2{0, 0}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without both clears, cells of the previous case would stay and serve as targets in this
        // one.
        Slot::ClearAll();
        session.level->slots.clear();
        session.level->SetWidth(c.levelSize.x);
        session.level->SetHeight(c.levelSize.y);
        MakeCells(c.rows);
        Slot::InitializeAll();
        if (c.extend) {
            c.extend();
            // InitializeAll has already worked out the falling maps, so they are stale once the
            // case has added its walls or cells.
            Slot::CulculateAllFallingSlots();
        }
        for (const Expect& e : c.expect) {
            SCOPED_TRACE(e.cell.ToString());
            ASSERT_NE(Slot::HasSlot(e.cell), nullptr);
            // A blocked direction stays in the map with an empty link; it isn't left out.
            EXPECT_TRUE(At(e.cell).falling.Contains(e.side));
            EXPECT_EQ(Target(At(e.cell), e.side), e.target);
        }
        for (const int2& at : c.noFallingSides)
            EXPECT_TRUE(At(at).falling.empty()) << at.ToString();
    }
}

TEST_F(SlotTest, AWallCutsTheLinkBothWaysAndIsListedOnce) {
    MakeCells({"###", "###", "###", "###"});
    Slot::InitializeAll();
    const auto entry = Entry({{{2, 3}, {Wall::horizKey}}});
    const Wall& wall = Apply<Wall>(entry);

    EXPECT_EQ(At({2, 2}).Item(Side::Top), nullptr);
    EXPECT_EQ(At({2, 3}).Item(Side::Bottom), nullptr);
    // The cut link is kept as a backup, which is what removing the wall later restores from.
    EXPECT_EQ(At({2, 2}).nearSlotBackup.Find(Side::Top)->Get(), &At({2, 3}));
    ASSERT_EQ(wall.horizontalBorders.size(), 1u);
    EXPECT_EQ(wall.horizontalBorders[0], (int2{2, 3}));
    EXPECT_TRUE(wall.verticalBorders.empty());

    // A second wall extension over the same place keeps the first backup.
    Apply<Wall>(entry);
    // By the second run the link is already cut, so backing it up again would overwrite the real
    // neighbour with nothing.
    EXPECT_EQ(At({2, 2}).nearSlotBackup.Find(Side::Top)->Get(), &At({2, 3}));
}

TEST_F(SlotTest, RemovingWallsRestoresBothCellsAndTheNeighboursLoseTheirs) {
    MakeCells({"###", "###", "###"});
    Slot::InitializeAll();
    // Walls below (1, 2), left of (1, 1) (a neighbour of (1, 2)) and left of (2, 0) (between two
    // cells that are not).
    Apply<Wall>(Entry({{{1, 2}, {Wall::horizKey}}, {{1, 1}, {Wall::vertKey}}, {{2, 0}, {Wall::vertKey}}}));
    // Makes sure the wall really blocked the fall, so that the restored target below proves
    // something.
    ASSERT_EQ(Target(At({1, 2}), Side::Bottom), std::nullopt);

    At({1, 2}).RemoveWalls(false);

    // Passing false also takes the walls of the neighbouring cells: (1, 1) loses its left wall
    // although only (1, 2) was hit.
    EXPECT_EQ(At({1, 2}).Item(Side::Bottom), &At({1, 1}));
    EXPECT_EQ(At({1, 1}).Item(Side::Top), &At({1, 2}));
    // The falling map is renewed by the removal itself; the test doesn't calculate it again.
    EXPECT_EQ(Target(At({1, 2}), Side::Bottom), (int2{1, 1}));
    EXPECT_TRUE(At({1, 1}).wallsWithThisSlot.empty()) << "the neighbour lost its own walls";
    EXPECT_EQ(At({1, 1}).Item(Side::Left), &At({0, 1}));
    EXPECT_EQ(At({0, 1}).Item(Side::Right), &At({1, 1}));
    EXPECT_EQ(At({2, 0}).Item(Side::Left), nullptr) << "a wall away from the hit cell stays";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SlotTest, WallBarsAreDrawnAndGoByTheirOwnKey) {
    MakeCells({"##", "##"});
    Slot::InitializeAll();
    // (1, 1) keys two walls: one on its left (to (0, 1)) and one on its bottom (to (1, 0)).
    engine::GameObject& object = engine::GameObject::Create("Wall");
    object.AddComponent<engine::MeshFilter>();
    object.AddComponent<engine::MeshRenderer>();
    BorderRenderer& bars = object.AddComponent<BorderRenderer>();
    // With corners off the mesh holds just the bars, four vertices each, so two walls give 8 and
    // the count can be followed as walls go.
    bars.corners = false;
    Wall& wall = object.AddComponent<Wall>();
    const auto entry = Entry({{{1, 1}, {Wall::vertKey, Wall::horizKey}}});
    wall.info = entry;
    wall.Setup(*entry);

    // Both walls have the position (1, 1), so only the separate lists for the two directions tell
    // them apart.
    EXPECT_EQ(bars.verticalBorders, (std::vector<int2>{{1, 1}}));
    EXPECT_EQ(bars.horizontalBorders, (std::vector<int2>{{1, 1}}));
    ASSERT_NE(bars.mesh(), nullptr);
    EXPECT_EQ(bars.mesh()->vertexCount(), 8);
    // The cells on both sides of a wall know its renderer, since either of them may be the one
    // that removes it.
    for (const int2 at : {int2{1, 1}, int2{0, 1}, int2{1, 0}})
        EXPECT_EQ(At(at).borderRenderer.Get(), &bars) << at.ToString();
    EXPECT_EQ(At({0, 0}).borderRenderer.Get(), nullptr) << "no wall there";

    // The bottom wall goes first: the left one, at the same position, stays drawn.
    At({1, 0}).RemoveWalls(true);
    // The removal came from (1, 0), the lower side, though the wall is keyed on (1, 1). Passing
    // true spares the neighbours' other walls, so the left wall of (1, 1) stays.
    EXPECT_EQ(bars.verticalBorders, (std::vector<int2>{{1, 1}}));
    EXPECT_TRUE(bars.horizontalBorders.empty());
    EXPECT_EQ(bars.mesh()->vertexCount(), 4);
    EXPECT_EQ(At({1, 1}).Item(Side::Bottom), &At({1, 0}));
    EXPECT_EQ(At({1, 1}).Item(Side::Left), nullptr);

    At({1, 1}).RemoveWalls(true);
    EXPECT_TRUE(bars.verticalBorders.empty());
    EXPECT_EQ(bars.mesh()->vertexCount(), 0);
    // The cell across the wall must drop its record too, or a later removal there would work on a
    // wall that is gone.
    EXPECT_TRUE(At({0, 1}).wallsWithThisSlot.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SlotTest, AWallWithoutBackupIsLoggedAndSkipped) {
    MakeCells({"##"});
    Slot::InitializeAll();
    // The record is planted by hand without a Wall, so no link was ever backed up on that side.
    At({0, 0}).wallsWithThisSlot.Set(Side::Right, WallCoord{true, {1, 0}, true});

    At({0, 0}).RemoveWalls(true);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Backup not foundRight");
    // The record is dropped even though there was nothing to restore.
    EXPECT_TRUE(At({0, 0}).wallsWithThisSlot.empty());
}

TEST_F(SlotTest, InitializeAllLinksEveryNeighbourAndASecondRunChangesNothing) {
    MakeCells({"##", "#."});
    // Set to an empty list first, so that the check below shows InitializeAll resetting it to no
    // value.
    Slot::interactive = std::vector<int2>{};
    Slot::InitializeAll();

    const Slot& corner = At({0, 0});
    // Nine entries are eight directions plus Null. Sides without a cell are present with an empty
    // link, as Right is here, where the layout has a hole.
    EXPECT_EQ(corner.nearSlot.size(), 9u);
    EXPECT_EQ(corner.Item(Side::Top), &At({0, 1}));
    EXPECT_EQ(corner.Item(Side::TopRight), &At({1, 1}));
    EXPECT_EQ(corner.Item(Side::Right), nullptr);
    EXPECT_TRUE(corner.nearSlot.Contains(Side::Null));
    EXPECT_FALSE(Slot::interactive.has_value());

    Slot::InitializeAll();
    EXPECT_EQ(corner.nearSlot.size(), 9u);
    EXPECT_EQ(corner.Item(Side::TopRight), &At({1, 1}));
}

TEST_F(SlotTest, RegistriesKeepFileOrderAndHoldWeakHandles) {
    MakeCell({2, 0});
    MakeCell({0, 5});
    Slot& doomed = MakeCell({1, 1});
    // The area starts at (0, 0) and is 2 by 2, so (1, 1) is inside while (2, 0) lies just past its
    // right edge and (0, 5) far above it.
    session.active = {{0, 0}, {2, 2}};
    Slot::CalculateActiveSlots();

    std::vector<int2> order;
    for (const auto& [at, cell] : Slot::all)
        order.push_back(at);
    // The cells come out in the order they were made, not sorted by position.
    EXPECT_EQ(order, (std::vector<int2>{{2, 0}, {0, 5}, {1, 1}}));
    EXPECT_EQ(Slot::allActive.size(), 1u);
    EXPECT_TRUE(At({1, 1}).isActiveSlot);
    EXPECT_FALSE(At({2, 0}).isActiveSlot);

    engine::DestroyImmediate(doomed.gameObject());
    // Only the object was destroyed; the lookup has to notice the dead handle and answer null.
    EXPECT_EQ(Slot::HasSlot({1, 1}), nullptr);
    Slot::ClearAll();
    EXPECT_TRUE(Slot::all.empty());
    EXPECT_TRUE(Slot::allActive.empty());
}

TEST_F(SlotTest, InteractiveListDecidesWhichCellsMayBeTouched) {
    const Slot& cell = MakeCell({1, 1});
    // No list and an empty list are opposites: without a list every cell may be touched, with an
    // empty one none may.
    Slot::interactive.reset();
    EXPECT_TRUE(Slot::IsInteractive(cell));
    Slot::interactive = std::vector<int2>{};
    EXPECT_FALSE(Slot::IsInteractive(cell));
    Slot::interactive = std::vector<int2>{{0, 0}, {1, 1}};
    EXPECT_TRUE(Slot::IsInteractive(cell));
}

TEST_F(SlotTest, HitsReachContentsByLayerAndReason) {
    struct Case {
        std::string name;
        bool block;
        bool modifier;
        HitReason reason;
        bool active;
        int score;
        int blockLayers;     // after the hit
        bool chipDestroying; // the chip's sequence started
        bool modifierHit;    // the modifier's sequence started
        bool wallsRemoved;
    };
    const std::vector<Case> cases = {
        {"block takes a match alone", true, true, HitReason::Matching, true, 20, 0, false, false, false},
        {"block takes a bomb alone, once", true, false, HitReason::BombExplosion, true, 2, 1, false, false, false},
        {"modifier then chip", false, true, HitReason::Matching, true, 15, 0, true, true, false},
        {"a bomb removes the walls", false, false, HitReason::BombExplosion, true, 10, 0, true, false, true},
        {"inactive cell", false, true, HitReason::Matching, false, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slot::ClearAll();
        session.level->slots.clear();
        MakeCells({"##"});
        Slot::InitializeAll();
        // The wall stands between the two cells and gives the hit cell a wall record, so every
        // case shows whether the hit cleared it. Only the bomb on a cell without a block does.
        Apply<Wall>(Entry({{{1, 0}, {Wall::vertKey}}}));
        Slot& cell = At({0, 0});
        TestChip& chip = Put<TestChip>(cell, "Chip");
        TestBlock* block = c.block ? &Put<TestBlock>(cell, "Block") : nullptr;
        TestModifier* modifier = c.modifier ? &Put<TestModifier>(cell, "Modifier") : nullptr;
        cell.isActiveSlot = c.active;
        const HitContext context(c.reason);

        // The scores show who was reached: the chip alone gives 10, chip and modifier 15, and a
        // block keeps the hit from both of them.
        EXPECT_EQ(cell.Hit(&context), c.score);

        // The block and modifier columns of the table count only in rows that have such a piece.
        if (block) {
            EXPECT_EQ(block->layers, c.blockLayers);
        }
        EXPECT_EQ(chip.destroying(), c.chipDestroying);
        if (modifier) {
            EXPECT_EQ(modifier->destroying(), c.modifierHit);
        }
        EXPECT_EQ(cell.wallsWithThisSlot.empty(), c.wallsRemoved);
        EXPECT_EQ(cell.chip(), &chip) << "a hit takes nothing out of the cell at once";
    }
}

TEST_F(SlotTest, ContentOrderColourAndChipHandOver) {
    MakeCells({"##"});
    Slot& left = At({0, 0});
    Slot& right = At({1, 0});
    TestChip& chip = Put<TestChip>(left, "Chip");
    TestModifier& modifier = Put<TestModifier>(left, "Modifier");
    chip.paint = ItemColor::Green;
    EXPECT_EQ(left.color(), ItemColor::Green);
    TestBlock& block = Put<TestBlock>(left, "Block");
    // The order is block, chip, modifier, whatever order they were put in; here the block came
    // last.
    EXPECT_EQ(left.Content(), (std::vector<ISlotContent*>{&block, &chip, &modifier}));
    EXPECT_EQ(left.GetCurrentContent(), &block);
    EXPECT_EQ(left.color(), ItemColor::Unknown) << "an uncoloured block hides the chip's colour";

    const engine::Vector3 before = chip.transform().position();
    // Setting the chip on the new cell is the whole hand-over: the old cell lets go of it and its
    // parent changes, while its position must stay the same.
    right.SetChip(&chip);
    EXPECT_EQ(left.chip(), nullptr);
    EXPECT_EQ(chip.slot.Get(), &right);
    EXPECT_EQ(chip.transform().parent(), &right.transform());
    EXPECT_NEAR(chip.transform().position().x, before.x, 1e-6f);
    EXPECT_NEAR(chip.transform().position().y, before.y, 1e-6f);

    EXPECT_EQ(left.GetCurrentType(), &TestBlock::StaticType());
    EXPECT_EQ(right.GetCurrentType(), &TestChip::StaticType());

    // The left cell has no chip any more, so this also covers repainting a cell that holds only an
    // uncoloured block and a modifier.
    left.Repaint(ItemColor::Universal);
    right.Repaint(ItemColor::Universal);
    EXPECT_EQ(chip.paint, ItemColor::Green) << "Universal is no paint";
    right.Repaint(ItemColor::Blue);
    EXPECT_EQ(chip.paint, ItemColor::Blue);
}
