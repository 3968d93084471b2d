/*
 * Checks the parts the click rule is built from, each on its own. Combination::IsSuitable decides
 * whether a group's shape fits a bomb, Matcher walks the group around a cell, FindMoves lists the
 * groups, IsThereAnyMoves also accepts a bomb, and FindMix picks the partner for a tapped bomb.
 * GroupColors::Choose, which picks colours for generated pieces, is tested without a board. Board
 * tests write rows of letters with y = 0 in the last row, where '.' is an empty cell and a space
 * is a hole. Group results are compared in order, because the order of the walk is part of what is
 * tested.
 */
#include "match/Features/MatchClick/MatchClickRule.h"

#include "engine/runtime/Runtime.h"

#include "board/Items/IBomb.h"
#include "board/Items/IColored.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Mixes/IChipMix.h"
#include "core/Assistants/GameCore/Utils.h"
#include "match/Features/MatchClick/GroupColors.h"
#include "match/SwapBoardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using int2 = Tavrik::GameCore::int2;

// A plain coloured chip that counts as a bomb, for the move test and the pair table.
class TestBomb : public SimpleChip, public IBomb {
    ENGINE_OBJECT(TestBomb, SimpleChip)

public:
    engine::Routine PreDestroying() override { co_return; }
    void Explode() override {}
};

// A mix that does nothing, for the pair table.
class TestMix : public IChipMix {
    ENGINE_OBJECT(TestMix, IChipMix)

public:
    void Prepare(IChip&, IChip&) override {}
    engine::Routine Destroying() override { co_return; }
};

} // namespace

ENGINE_REGISTER(TestBomb) {}
ENGINE_REGISTER(TestMix) {}

namespace {

// --- Bomb fit ---

struct FitCase {
    // Used as the test's name, so it may contain only letters, digits and underscores.
    const char* name;
    std::vector<int2> cells;
    int minVCount;
    int minHCount;
    bool vert;
    int minCount;
    bool fits;
};

class ClickFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ClickFit, TakesTheBoxFromTheCells) {
    const FitCase& c = GetParam();
    MatchClickRule::Combination combination;
    combination.minVCount = c.minVCount;
    combination.minHCount = c.minHCount;
    combination.vert = c.vert;
    combination.minCount = c.minCount;
    // The count is passed apart from the cells and checked against minCount; the box comes from
    // the cells alone.
    EXPECT_EQ(combination.IsSuitable(c.cells.size(), c.cells), c.fits);
}

const std::vector<int2> kRowOfFour{{0, 0}, {1, 0}, {2, 0}, {3, 0}};

// With minima of 1 and 1 a group must extend in both directions: the L, two wide and three high,
// fits, but a straight row of four does not. Minima of 0 and 2 let the row through, and the same
// row is turned down once vert is set. No cells never fit, even when the required count is 0,
// because there is no box to measure.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickFit,
    ::testing::Values(
        FitCase{"RowOfFourDefaultMinima", kRowOfFour, 1, 1, false, 4, false},
        FitCase{"LOfFour", {{0, 0}, {1, 0}, {0, 1}, {0, 2}}, 1, 1, false, 4, true},
        FitCase{"RowWithZeroTwoMinima", kRowOfFour, 0, 2, false, 4, true},
        FitCase{"RowWithZeroTwoMinimaVertical", kRowOfFour, 0, 2, true, 4, false},
        FitCase{"ColumnWithTwoZeroMinimaVertical", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 2, 0, true, 4, true},
        FitCase{"ThreeCellsBelowTheCount", {{0, 0}, {1, 0}, {0, 1}}, 1, 1, false, 4, false},
        // Beyond the fixed start values of 100 the box must still be the cells' own.
        FitCase{"ColumnOfFourAtX101", {{101, 0}, {101, 1}, {101, 2}, {101, 3}}, 1, 1, false, 4, false},
        FitCase{"LBelowMinus100", {{-150, -150}, {-149, -150}, {-150, -149}, {-150, -148}}, 1, 1, false, 4, true},
        FitCase{"NoCells", {}, 0, 0, false, 0, false}),
    [](const ::testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

// --- Groups ---

class ClickBoardTest : public SwapBoardTest {
protected:
    void SetUp() override {
        SwapBoardTest::SetUp();
        engine::GameObject& object = engine::GameObject::Create("MatchClickRule");
        click = &object.AddComponent<MatchClickRule>();
    }

    // Keeps the order of the walk, so comparing positions also checks the order in which cells
    // were reached.
    static std::vector<int2> Positions(const std::vector<Slot*>& cells) {
        std::vector<int2> out;
        for (const Slot* cell : cells)
            out.push_back(cell->position);
        return out;
    }

    MatchClickRule* click = nullptr;
};

// The cell (0, 2) lies directly above the start, yet it comes fifth: the walk goes right to (1, 1)
// first and reaches it from there, through (1, 2) and then left. A walk that finished the start's
// own neighbours first would give another order.
TEST_F(ClickBoardTest, GroupsFollowTheRecursiveWalkInNeighbourOrder) {
    Board({"RRG", "RRR", "GRB"});
    // Pre-order from (0, 1): right first, then top, left, bottom, each explored before the next.
    const std::vector<int2> expected{{0, 1}, {1, 1}, {2, 1}, {1, 2}, {0, 2}, {1, 0}};
    EXPECT_EQ(Positions(MatchClickRule::Matcher({}, Slot::HasSlot({0, 1}))), expected);
}

// Each cell is compared with the cell it is reached from, not with the start. Red and blue do not
// match, but both match the universal piece between them, so they end up in one group.
TEST_F(ClickBoardTest, AUniversalPieceBridgesTwoColours) {
    Board({"R..", "UB.", "GG."});
    // (0, 2) red -> universal below -> blue to its right, and the greens under the universal.
    const std::vector<Slot*> group = MatchClickRule::Matcher({}, Slot::HasSlot({0, 2}));
    const std::vector<int2> expected{{0, 2}, {0, 1}, {1, 1}, {0, 0}, {1, 0}};
    EXPECT_EQ(Positions(group), expected);
    // From the blue the universal is reached, and from there everything else.
    EXPECT_EQ(MatchClickRule::Matcher({}, Slot::HasSlot({1, 1})).size(), 5U);
}

TEST_F(ClickBoardTest, WallsHolesAndInactiveCellsCutGroups) {
    // The hole at (2, 1) separates the two sides of the top row. With (0, 0) inactive, the left
    // side keeps just (0, 1) and (1, 1), although the cell below is red too; the right side is (3,
    // 1) and (3, 0).
    Board({"RR R", "R..R"});
    Slot::HasSlot({0, 0})->isActiveSlot = false;
    EXPECT_EQ(MatchClickRule::Matcher({}, Slot::HasSlot({0, 1})).size(), 2U);
    EXPECT_EQ(MatchClickRule::Matcher({}, Slot::HasSlot({3, 1})).size(), 2U);
    EXPECT_TRUE(MatchClickRule::Matcher({}, Slot::HasSlot({1, 0})).empty()); // an empty cell has no group
}

TEST_F(ClickBoardTest, MovesListGroupsOfTwoOrMoreInTableOrder) {
    // The groups are two reds in the left column and three blues on the right. The two greens and
    // two yellows stand alone, and a group of one is not a move.
    Board({"RGB", "RBB", "YGY"});
    const auto moves = MatchClickRule::FindMoves();
    ASSERT_EQ(moves.size(), 2U);
    EXPECT_EQ(moves[0].front()->color(), ItemColor::Red);
    EXPECT_EQ(moves[1].size(), 3U);
    EXPECT_TRUE(click->IsThereAnyMoves());
}

// One group covers the whole board, 102 * 40 = 4080 cells. A recursive walk would need a call for
// each cell along its path, so its depth would grow with the board.
TEST_F(ClickBoardTest, ALargeOneColourBoardIsWalkedWithoutRecursion) {
    // The widest board; the full 200 rows are the benchmark's (building them here takes seconds).
    session.active = {int2::zero, {102, 40}};
    std::vector<std::string> rows(40, std::string(102, 'R'));
    Board(rows);
    EXPECT_EQ(MatchClickRule::Matcher({}, Slot::HasSlot({0, 0})).size(), 102U * 40U);
}

// The start group is the top row plus (0, 0), five cells. Painting (1, 1) green cuts the row right
// beside the start and leaves two; a red bomb in the same place joins it up again.
TEST_F(ClickBoardTest, EachSearchSeesThePiecesAsTheyAreNow) {
    // Searches keep their buffers and the colour cast of each kind of piece for the next one:
    // a piece repainted, replaced by another kind or destroyed in between must be seen.
    Board({"RRRR", "R..."});
    auto groupFrom = [](int2 at) { return Positions(MatchClickRule::Matcher({}, Slot::HasSlot(at))); };
    ASSERT_EQ(groupFrom({0, 1}).size(), 5U);

    At({1, 1}).chip()->colored()->SetColor(ItemColor::Green);
    EXPECT_EQ(groupFrom({0, 1}), (std::vector<int2>{{0, 1}, {0, 0}}));

    // The old piece is destroyed before the bomb is put in, so the cell is empty when it receives
    // the new one. The bomb is a different class, so a colour lookup remembered for the chip's
    // class must not be applied to it.
    engine::DestroyImmediate(At({1, 1}).chip()->gameObject());
    Put<TestBomb>(At({1, 1}), "Bomb").SetColor(ItemColor::Red);
    EXPECT_EQ(groupFrom({0, 1}), (std::vector<int2>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 0}}));
    EXPECT_EQ(MatchClickRule::FindMoves().size(), 1U);

    engine::DestroyImmediate(At({2, 1}).chip()->gameObject());
    EXPECT_EQ(groupFrom({0, 1}), (std::vector<int2>{{0, 1}, {1, 1}, {0, 0}}));
    // Matcher returns a single piece as a group of one, whereas FindMoves leaves it out: after the
    // cut only the group of three is a move.
    EXPECT_EQ(groupFrom({3, 1}), (std::vector<int2>{{3, 1}}));
    const auto moves = MatchClickRule::FindMoves();
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_EQ(moves.front().size(), 3U);
}

// Gives null for an empty cell and for content without a colour; in both cases the walk stops
// there.
const IColored* ColoredOf(const Slot* cell) {
    const ISlotContent* content = cell->GetCurrentContent();
    return content ? content->colored() : nullptr;
}

// The walk written as the plain recursion it stands for, to compare the real one with.
void RecursiveGroup(std::vector<Slot*>& list, Slot* slot) {
    const IColored* own = slot ? ColoredOf(slot) : nullptr;
    if (!own)
        return;
    // Added before its neighbours are visited, because the list also serves as the record of
    // visited cells; otherwise two matching neighbours would call each other without end.
    list.push_back(slot);
    for (const auto& [side, ref] : slot->nearSlot) {
        Slot* near = ref.Get();
        // Whether a cell is active is asked of neighbours only, not of the cell the walk starts
        // from. An inactive start therefore still has a group, and Matcher has to agree, since the
        // comparison starts from inactive cells too.
        if (!Tavrik::GameCore::Utils::IsStraight(side) || !near || !near->isActiveSlot ||
            std::find(list.begin(), list.end(), near) != list.end())
            continue;
        // The colour compared is that of the current cell, which lets a universal piece lead from
        // one colour to another.
        if (const IColored* other = ColoredOf(near); other && ItemColorUtils::IsMatchWith(other->color(), own->color()))
            RecursiveGroup(list, near);
    }
}

TEST_F(ClickBoardTest, GroupsMatchTheRecursiveWalkOnDenseAndSparseBoardsAndForeignLinks) {
    // Colours, universal pieces, empty cells and holes; inactive cells are added below.
    Board({"RRGUB.RR", "RUGGBBR ", "GG RRUBB", "BURR.GGR", "B GGRRUB", "RRBU GRR"});
    At({2, 2}).isActiveSlot = false;
    At({6, 4}).isActiveSlot = false;
    auto expectSameAsRecursion = [](const char* board) {
        // Starts from each cell in the table, empty and inactive ones included, and compares whole
        // lists, so a difference in order fails as well as a missing cell.
        for (const auto& [at, ref] : Slot::all) {
            std::vector<Slot*> expected;
            RecursiveGroup(expected, ref.Get());
            EXPECT_EQ(MatchClickRule::Matcher({}, ref.Get()), expected) << board << ", from " << at;
        }
    };
    expectSameAsRecursion("dense");

    // Cells the board's box does not hold: one linked from outside it, one at a place another
    // cell holds. Neither is in the board's tables, so only the links lead to them.
    auto foreignCell = [this](int2 at, ItemColor color) -> Slot& {
        Slot& cell = engine::GameObject::Create("Foreign").AddComponent<Slot>();
        cell.position = at;
        cell.isActiveSlot = true;
        Put<SimpleChip>(cell, "SimpleChip").SetColor(color);
        return cell;
    };
    Slot& outside = foreignCell({-3, 0}, ItemColor::Red);
    Slot& twin = foreignCell({1, 5}, ItemColor::Red);
    // The links are set by hand and run one way: (0, 0) leads left to outside, outside leads up to
    // twin, and twin leads right to (1, 0). The board has its own red cell at (1, 5), so a search
    // that marked visited cells by position alone would confuse it with twin.
    At({0, 0}).nearSlot.Set(Tavrik::GameCore::Side::Left, engine::Ref<Slot>(outside));
    outside.nearSlot.Set(Tavrik::GameCore::Side::Top, engine::Ref<Slot>(twin));
    twin.nearSlot.Set(Tavrik::GameCore::Side::Right, engine::Ref<Slot>(At({1, 0})));
    std::vector<Slot*> throughForeign;
    RecursiveGroup(throughForeign, &At({0, 0}));
    ASSERT_EQ(MatchClickRule::Matcher({}, &At({0, 0})), throughForeign);
    // Makes sure the walk really passed through the foreign cells; without that the comparison
    // above would prove nothing about them.
    EXPECT_NE(std::find(throughForeign.begin(), throughForeign.end(), &twin), throughForeign.end());

    // Far apart cells leave the box mostly empty: the marks go to the hash table instead.
    Put<SimpleChip>(MakeCell({90, 95}), "SimpleChip").SetColor(ItemColor::Red);
    // The universal piece joins the red and the green one, so the distant corner holds a group of
    // three and not just single cells.
    Put<SimpleChip>(MakeCell({91, 95}), "SimpleChip").SetColor(ItemColor::Universal);
    Put<SimpleChip>(MakeCell({91, 96}), "SimpleChip").SetColor(ItemColor::Green);
    Slot::InitializeAll();
    // Set again after InitializeAll, so the sparse board is searched with the same two cells
    // inactive as the dense one.
    At({2, 2}).isActiveSlot = false;
    At({6, 4}).isActiveSlot = false;
    expectSameAsRecursion("sparse");
}

TEST_F(ClickBoardTest, OnlyABombInAnActiveCellCountsAsAMove) {
    // No two neighbours match here, and the bomb added later is blue, which joins none of the reds
    // and greens around it. The bomb itself is then the only possible reason for a move.
    Board({"RGR", "G.G"});
    EXPECT_FALSE(click->IsThereAnyMoves());
    TestBomb& bomb = Put<TestBomb>(At({1, 0}), "Bomb");
    bomb.SetColor(ItemColor::Blue);
    EXPECT_TRUE(click->IsThereAnyMoves());
    At({1, 0}).isActiveSlot = false; // below a deep level's window: nothing can tap it
    EXPECT_FALSE(click->IsThereAnyMoves());
}

TEST_F(ClickBoardTest, TheBombPairIsTheFirstListedPairByTemplateIdentity) {
    Board({"...", "...", "..."});
    engine::GameObject& line = engine::GameObject::Create("LineTemplate");
    engine::GameObject& area = engine::GameObject::Create("AreaTemplate");
    engine::GameObject& other = engine::GameObject::Create("AreaTemplate"); // same name, another template
    TestMix& mix = engine::GameObject::Create("Mix").AddComponent<TestMix>();
    // The piece takes the template's name, but the pair table is matched through _original. That
    // is why the bomb on the right, whose template merely shares the name, must not be chosen.
    auto bombOf = [this](int2 at, engine::GameObject& original) -> IChip& {
        TestBomb& bomb = Put<TestBomb>(At(at), original.GetName());
        bomb._original = engine::Ref<engine::GameObject>(original);
        return bomb;
    };
    auto pair = [&mix](engine::GameObject& a, engine::GameObject& b, bool withMix) {
        BombMix entry;
        entry.firstBomb = engine::Ref<engine::GameObject>(a);
        entry.secondBomb = engine::Ref<engine::GameObject>(b);
        // The mix reference stays unset when withMix is false, which makes an entry that must be
        // passed over.
        if (withMix)
            entry.mix = engine::Ref<engine::GameObject>(mix.gameObject());
        return entry;
    };
    bombOf({1, 1}, line);  // the tapped bomb
    bombOf({2, 1}, other); // right: a name match only
    IChip& top = bombOf({1, 2}, area);
    IChip& left = bombOf({0, 1}, line);

    struct Case {
        const char* name;
        std::vector<BombMix> mixes;
        const IChip* partner; // null: no mix
    };
    // The tapped bomb comes from line. In the second case the bomb on the left would match line
    // with line, but that entry has no mix, so the next entry picks the top one. In the third case
    // the list order decides: line with line is listed first, so the left bomb wins although top
    // comes before left among the neighbours. In the last case the tapped bomb is not in the pair
    // at all.
    const std::vector<Case> cases{
        {"EitherOrderByIdentity", {pair(area, line, true)}, &top},
        {"AnEntryWithoutItsMixIsNoPair", {pair(line, line, false), pair(line, area, true)}, &top},
        {"TheFirstListedEntryWinsOverNeighbourOrder", {pair(line, line, true), pair(line, area, true)}, &left},
        {"NoListedPair", {pair(area, area, true)}, nullptr},
    };
    for (const Case& c : cases) {
        click->bombMixes = c.mixes;
        const MatchClickRule::MixChoice choice = click->FindMix(At({1, 1}));
        EXPECT_EQ(choice.partner, c.partner) << c.name;
        // The entry and the partner come together: either both are set or both are null.
        EXPECT_EQ(choice.entry != nullptr, c.partner != nullptr) << c.name;
    }
}

// --- Colours ---

struct ColorCase {
    const char* name;
    std::vector<ItemColor> colors;
    std::vector<std::pair<Tavrik::GameCore::Side, ItemColor>> nears;
    LevelRule::GenerationType type;
    // An empty list and nullopt are different results: the first is an answer that leaves no
    // colour, the second is no answer at all.
    std::optional<std::vector<ItemColor>> expected; // for single draws: the only possible colour
};

class ClickColors : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ClickColors, ChoosesPerPass) {
    const ColorCase& c = GetParam();
    LevelRule::Nears nears;
    for (const auto& [side, color] : c.nears)
        nears.Set(side, color);
    EXPECT_EQ(GroupColors::Choose(c.colors, nears, c.type), c.expected);
}

using Side = Tavrik::GameCore::Side;
using GT = LevelRule::GenerationType;
constexpr ItemColor R = ItemColor::Red;
constexpr ItemColor G = ItemColor::Green;
constexpr ItemColor B = ItemColor::Blue;

// Only straight neighbours count, so with red on the right and green at the top right, red is
// removed and green and blue stay. A universal neighbour matches each colour and leaves an empty
// list. The cases that draw a colour offer a single candidate, so the result is fixed without a
// seed: the odd pass takes green from the list although red is beside it, and the even pass, given
// no colours, takes the blue that both neighbours share.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickColors,
    ::testing::Values(ColorCase{"UnknownKeepsColoursNoStraightNeighbourHas",
                                {R, G, B},
                                {{Side::Right, R}, {Side::TopRight, G}},
                                GT::AllUnkonwn,
                                std::vector<ItemColor>{G, B}},
                      ColorCase{"UnknownWithAUniversalNeighbourKeepsNone",
                                {R, G},
                                {{Side::Top, ItemColor::Universal}},
                                GT::AllUnkonwn,
                                std::vector<ItemColor>{}},
                      ColorCase{
                          "OddDrawsFromTheColours", {G}, {{Side::Right, R}}, GT::OddSlots, std::vector<ItemColor>{G}},
                      ColorCase{"EvenWithoutColoursDrawsANeighbourColour",
                                {},
                                {{Side::Left, B}, {Side::Bottom, B}},
                                GT::EvenSlots,
                                std::vector<ItemColor>{B}},
                      ColorCase{"EvenWithBothListsEmptyGivesNone", {}, {}, GT::EvenSlots, std::nullopt},
                      ColorCase{"EvenFinalGivesNone", {R, G}, {}, GT::EvenFinal, std::nullopt}),
    [](const ::testing::TestParamInfo<ColorCase>& param) { return std::string(param.param.name); });

} // namespace
