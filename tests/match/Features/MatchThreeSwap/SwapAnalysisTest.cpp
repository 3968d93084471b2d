/*
 * Checks how the swap rule reads small boards drawn as text: which match a cell belongs to, where
 * its bomb goes and which swaps make a move. Each test lays out a board through the fixture and
 * then queries the rule directly. In the drawings the last string is row 0, so (0, 0) is its first
 * letter. The rule's list of swapped cells is static and steers the choice of the bomb cell, so
 * the test that fills it clears it before and after.
 */
#include "board/Items/ISlotContent.h"
#include "match/SwapBoardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using int2 = Tavrik::GameCore::int2;

struct AnalysisCase {
    const char* name;
    std::vector<std::string> rows;
    int2 cell;
    bool squares;
    int count; // 0: no solution
    bool horizontal;
    bool vertical;
    bool square;
};

class SwapAnalysis : public SwapBoardTest, public ::testing::WithParamInterface<AnalysisCase> {};

TEST_P(SwapAnalysis, AnalysesTheCell) {
    const AnalysisCase& c = GetParam();
    Board(c.rows);
    // Has to be set before the analysis: the same two rows starting with RR give 4 with squares on
    // and no solution with them off.
    rule->squares = c.squares;
    const auto solution = rule->MatchAnaliz(Slot::HasSlot(c.cell));
    if (c.count == 0) {
        EXPECT_FALSE(solution.has_value());
        return;
    }
    ASSERT_TRUE(solution.has_value());
    EXPECT_EQ(solution->count, c.count);
    EXPECT_EQ(solution->potential, c.count);
    EXPECT_EQ(solution->horizontal, c.horizontal);
    EXPECT_EQ(solution->vertical, c.vertical);
    EXPECT_EQ(solution->square, c.square);
    // The analysed piece comes first and every piece is listed once.
    EXPECT_EQ(solution->contents.front()->slot->position, c.cell);
    // Sorting puts equal pointers side by side for adjacent_find. A piece shared by two lines is
    // where a double would show: the L has 3 + 3 - 1 = 5 pieces.
    std::vector<const ISlotContent*> seen;
    for (const auto& content : solution->contents)
        seen.push_back(content.Get());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

// In the last case the cell (1, 2) joins a column of three universals and a square of two reds and
// two universals; two pieces are shared, so 4 + 3 - 2 = 5. With one red fewer the column has no
// colour to take and nothing matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwapAnalysis,
    ::testing::Values(
        AnalysisCase{"FiveInARowFromItsEnd", {"GBGBG", "RRRRR"}, {0, 0}, true, 5, true, false, false},
        AnalysisCase{"FiveInARowFromTheMiddle", {"GBGBG", "RRRRR"}, {2, 0}, true, 5, true, false, false},
        AnalysisCase{"LOfFiveAtItsCorner", {"RGB", "RBG", "RRR"}, {0, 0}, true, 5, true, true, false},
        AnalysisCase{"TOfFiveAtItsJunction", {"GRG", "BRB", "RRR"}, {1, 0}, true, 5, true, true, false},
        AnalysisCase{"TwoOnlyIsNoMatch", {"GBG", "RRB"}, {0, 0}, true, 0, false, false, false},
        AnalysisCase{"SquareWithSquaresOn", {"RRG", "RRB"}, {0, 0}, true, 4, false, false, true},
        AnalysisCase{"SquareWithSquaresOff", {"RRG", "RRB"}, {0, 0}, false, 0, false, false, false},
        AnalysisCase{"UniversalTakesTheBestNeighbourColour", {"BGB", "RUR"}, {1, 0}, true, 3, true, false, false},
        AnalysisCase{"EmptyCellIsNoMatch", {"RR.RR"}, {2, 0}, true, 0, false, false, false},
        AnalysisCase{"UniversalsAloneAreNoMatch", {"RUB", " U ", " U "}, {1, 2}, true, 0, false, false, false},
        AnalysisCase{"UniversalsWithColouredPiecesMatch", {"RUB", "RU ", " U "}, {1, 2}, true, 5, false, true, true}),
    [](const ::testing::TestParamInfo<AnalysisCase>& param) { return std::string(param.param.name); });

TEST_F(SwapBoardTest, FiveInARowYieldsFiveEqualSolutions) {
    Board({"GBGBG", "RRRRR"});
    const auto solutions = rule->FindSolutions();
    // Each cell of the line gives its own solution; FindSolutions does not merge them.
    ASSERT_EQ(solutions.size(), 5u);
    for (const auto& s : solutions)
        EXPECT_EQ(s.count, 5);
}

TEST_F(SwapBoardTest, BombCellOfAnLIsItsCornerWithoutASwappedCell) {
    Board({"RGB", "RBG", "RRR"});
    MatchThreeSwapRule::lastSwaped.clear();
    const auto solution = rule->MatchAnaliz(Slot::HasSlot(int2{0, 0}));
    ASSERT_TRUE(solution.has_value());
    ASSERT_TRUE(solution->horizontal && solution->vertical);
    Slot* bombCell = solution->GetCenteredSlot({});
    ASSERT_NE(bombCell, nullptr);
    EXPECT_EQ(bombCell->position, int2(0, 0));
    // A plain line of three takes its middle piece.
    EXPECT_EQ(rule->MatchAnaliz(Slot::HasSlot(int2{2, 0}))->GetCenteredSlot({})->position, int2(1, 0));
    // A swapped cell of the shape wins.
    MatchThreeSwapRule::lastSwaped = {engine::Ref<Slot>(*Slot::HasSlot(int2{0, 2}))};
    // (0, 2) is the far end of the L's column, so only the swapped list can lead here rather than
    // to the corner.
    EXPECT_EQ(solution->GetCenteredSlot({})->position, int2(0, 2));
    MatchThreeSwapRule::lastSwaped.clear();
}

TEST_F(SwapBoardTest, MovesNeverSwapEqualColoursAndUndoTheirTrials) {
    Board({"RGRR", "GBGB", "BRBG"});
    const auto moves = rule->FindMoves();
    ASSERT_FALSE(moves.empty());
    for (const auto& move : moves) {
        const auto* a = Slot::HasSlot(move.from)->chip();
        const auto* b = Slot::HasSlot(move.to)->chip();
        EXPECT_NE(a->colored()->color(), b->colored()->color()) << move.from << " " << move.to;
        EXPECT_GT(move.potencial, 0);
    }
    // Swapping (1, 2) with (0, 2) makes the top row R R R: that move is listed.
    const bool found = std::any_of(moves.begin(), moves.end(), [](const MatchThreeSwapRule::Move& m) {
        return (m.from == int2(0, 2) && m.to == int2(1, 2)) || (m.from == int2(1, 2) && m.to == int2(0, 2));
    });
    EXPECT_TRUE(found);
    // The trials leave every chip where it was.
    EXPECT_EQ(Slot::HasSlot(int2{0, 2})->chip()->colored()->color(), ItemColor::Red);
    EXPECT_EQ(Slot::HasSlot(int2{1, 2})->chip()->colored()->color(), ItemColor::Green);
    // Colours alone would miss a chip left off centre, so its offset from its parent must be zero
    // too.
    for (const auto& [at, cell] : Slot::all)
        EXPECT_EQ(cell->chip()->transform().localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f)) << at;
}

TEST_F(SwapBoardTest, BoardWithoutAnyMove) {
    // Each colour has three pieces, all in different rows and columns. A line needs two of them to
    // move, but swapping neighbours of different colours moves only one of each, and a square
    // needs four pieces.
    Board({"RGB", "GBR", "BRG"});
    EXPECT_FALSE(rule->IsThereAnyMoves());
    EXPECT_FALSE(rule->IsThereAnySolutions());
}

} // namespace
