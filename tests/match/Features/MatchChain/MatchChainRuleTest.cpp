/*
 * Feeds cells to the chain rule one at a time on small boards written as rows of letters, and
 * compares the chain, its colour and the pressed cells. The last row of a board is y = 0. No game
 * loop runs: the fixture switches filling on by hand and calls AddSlotToStack directly. The
 * remaining tests cover the drawn line, the static Probe that limits how far the pointer may
 * reach, and how the trick count is read from and written to level XML.
 */
#include "match/Features/MatchChain/MatchChainRule.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include "board/Items/RealColors.h"
#include "board/SpecialRenderers/Line.h"
#include "match/SwapBoardFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using int2 = Tavrik::GameCore::int2;

class ChainBoardTest : public SwapBoardTest {
protected:
    void SetUp() override {
        SwapBoardTest::SetUp();
        engine::GameObject& object = engine::GameObject::Create("MatchChainRule");
        chain = &object.AddComponent<MatchChainRule>();
        chain->Initialize();
        // Without this flag AddSlotToStack ignores its cell, as the test for a rule that is not
        // filling shows.
        chain->filling = true;
    }
    void TearDown() override {
        // The list is static and some cases restrict it; left in place, it would make the next
        // board refuse cells outside it.
        Slot::interactive.reset();
        SwapBoardTest::TearDown();
    }

    // Keeps the order of the chain, so a comparison also checks in which order the cells joined.
    std::vector<int2> Stack() const {
        std::vector<int2> out;
        for (const engine::Ref<Slot>& cell : chain->slot_stack)
            out.push_back(cell->position);
        return out;
    }
    // Sorted so that the result does not depend on the order in which Slot::all is walked.
    static std::vector<int2> Pressed() {
        std::vector<int2> out;
        for (const auto& [at, cell] : Slot::all)
            if (cell->isPressed)
                out.push_back(at);
        std::sort(out.begin(), out.end(), Less);
        return out;
    }

    // Orders by x first and then by y, so expected lists run column by column: (0, 0), (0, 1), (1,
    // 0).
    static bool Less(const int2& a, const int2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }
    static std::vector<int2> Sorted(std::vector<int2> cells) {
        std::sort(cells.begin(), cells.end(), Less);
        return cells;
    }

    MatchChainRule* chain = nullptr;
};

// One sequence of cells and the state it must end in. The name becomes part of the test's name, so
// it can hold only letters, digits and underscores. In interactive, nullopt means no restriction,
// while a list admits just the cells in it.
struct AddCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<int2> added; // in order
    std::vector<int2> stack;
    ItemColor color;
    std::optional<std::vector<int2>> interactive;
};

class ChainAdd : public ChainBoardTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(ChainAdd, BuildsTheChain) {
    const AddCase& c = GetParam();
    Board(c.rows);
    Slot::interactive = c.interactive;
    for (const int2& at : c.added)
        chain->AddSlotToStack(Slot::HasSlot(at));
    EXPECT_EQ(Stack(), c.stack);
    EXPECT_EQ(chain->stackColor, c.color);
    // Only the chain is pressed: a cell stepped back from is let go.
    EXPECT_EQ(Pressed(), Sorted(c.stack));
}

// Adding a cell that is already in the chain has two outcomes. If it is the one before the last,
// the last cell is removed; anywhere else it is skipped, as with (0, 0) in the square of four.
// After a step back the colour comes from the first coloured cell left: R, U, U stays red, while
// U, U has no colour of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChainAdd,
    ::testing::Values(
        AddCase{"StartsOnAUniversalAndTakesTheFirstColour",
                {"URR"},
                {{0, 0}, {1, 0}, {2, 0}},
                {{0, 0}, {1, 0}, {2, 0}},
                ItemColor::Red,
                std::nullopt},
        AddCase{"AUniversalJoinsButAnotherColourDoesNot",
                {"RUB"},
                {{0, 0}, {1, 0}, {2, 0}},
                {{0, 0}, {1, 0}},
                ItemColor::Red,
                std::nullopt},
        AddCase{"ANonNeighbourIsSkipped", {"RGR"}, {{0, 0}, {2, 0}}, {{0, 0}}, ItemColor::Red, std::nullopt},
        AddCase{"ACellAlreadyInTheChainIsSkipped",
                {"RR", "RR"},
                {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
                {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                ItemColor::Red,
                std::nullopt},
        AddCase{"ANonInteractiveCellIsSkipped",
                {"RR"},
                {{0, 0}, {1, 0}},
                {{0, 0}},
                ItemColor::Red,
                std::vector<int2>{{0, 0}}},
        AddCase{"AnEmptyCellCannotMatch", {"R.R"}, {{0, 0}, {1, 0}}, {{0, 0}}, ItemColor::Red, std::nullopt},
        AddCase{"BackStepRemovesTheLastCell",
                {"RRR"},
                {{0, 0}, {1, 0}, {2, 0}, {1, 0}},
                {{0, 0}, {1, 0}},
                ItemColor::Red,
                std::nullopt},
        // After stepping back over the only coloured cell the chain is universal again.
        AddCase{"BackStepAfterARunOfUniversals",
                {"UUR"},
                {{0, 0}, {1, 0}, {2, 0}, {1, 0}},
                {{0, 0}, {1, 0}},
                ItemColor::Universal,
                std::nullopt},
        AddCase{"BackStepKeepsTheFirstColouredCellsColour",
                {"RUUR"},
                {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 0}},
                {{0, 0}, {1, 0}, {2, 0}},
                ItemColor::Red,
                std::nullopt}),
    [](const ::testing::TestParamInfo<AddCase>& param) { return std::string(param.param.name); });

TEST_F(ChainBoardTest, NothingIsAddedWhileNotFilling) {
    Board({"RR"});
    chain->filling = false;
    chain->AddSlotToStack(Slot::HasSlot({0, 0}));
    EXPECT_TRUE(chain->slot_stack.empty());
}

TEST_F(ChainBoardTest, AFullChainLightsItsWholeColour) {
    Board({"RUGR", "RRRB"});
    // A limit of three keeps the board small. The third red cell fills the chain, and the reds at
    // (0, 1) and (3, 1) are then pressed although they are not part of it.
    chain->maxStackSize = 3;
    chain->AddSlotToStack(Slot::HasSlot({0, 0}));
    chain->AddSlotToStack(Slot::HasSlot({1, 0}));
    EXPECT_EQ(Pressed(), (std::vector<int2>{{0, 0}, {1, 0}})); // one short: only the chain
    chain->AddSlotToStack(Slot::HasSlot({2, 0}));
    // The other reds light up; the universal, green and blue pieces do not.
    EXPECT_EQ(Pressed(), (std::vector<int2>{{0, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 1}}));
    chain->AddSlotToStack(Slot::HasSlot({1, 0})); // a step back lets them go again
    EXPECT_EQ(Pressed(), (std::vector<int2>{{0, 0}, {1, 0}}));
}

// A full chain of universal pieces has no single colour to light, so the three coloured cells
// above it are pressed along with its own three.
TEST_F(ChainBoardTest, AFullUniversalChainLightsEveryColour) {
    Board({"RGB", "UUU"});
    chain->maxStackSize = 3;
    for (int x = 0; x < 3; ++x)
        chain->AddSlotToStack(Slot::HasSlot({x, 0}));
    EXPECT_EQ(chain->stackColor, ItemColor::Universal);
    EXPECT_EQ(Pressed().size(), 6U);
}

// The line has one point for each cell of the chain, at the cell's world position, and its tint is
// the chain's colour. The other tests leave both references unset, so adding cells has to work
// without a line.
TEST_F(ChainBoardTest, TheLineFollowsTheChainInItsColour) {
    Board({"BB"});
    engine::GameObject& object = engine::GameObject::Create("Line");
    object.AddComponent<engine::MeshFilter>();
    engine::MeshRenderer& renderer = object.AddComponent<engine::MeshRenderer>();
    chain->line = engine::Ref<Line>(object.AddComponent<Line>());
    chain->line_renderer = engine::Ref<engine::MeshRenderer>(renderer);
    chain->AddSlotToStack(Slot::HasSlot({0, 0}));
    chain->AddSlotToStack(Slot::HasSlot({1, 0}));
    ASSERT_EQ(chain->line->points.size(), 2U);
    const engine::Vector3 second = Slot::HasSlot({1, 0})->transform().position();
    EXPECT_FLOAT_EQ(chain->line->points[1].x, second.x);
    EXPECT_FLOAT_EQ(chain->line->points[1].y, second.y);
    EXPECT_EQ(renderer.material.GetColor("_TintColor"), RealColors::Get(ItemColor::Blue));
}

// The last argument, 0.7, is the longest distance allowed from the last cell. For the point (4, 5)
// and the last cell (1, 1) the offset is (3, 4) with length 5; scaled by 0.7 / 5 it becomes (0.42,
// 0.56), which gives (1.42, 1.56). An empty chain has no last cell, so the point is taken as it
// is.
TEST(ChainProbe, StaysWithinOneCellOfTheLastCell) {
    const engine::Vector2 last{1.0f, 1.0f};
    struct Case {
        const char* name;
        engine::Vector2 point;
        std::optional<engine::Vector2> last;
        engine::Vector2 probe;
    };
    const std::vector<Case> cases{
        {"EmptyChainTakesThePoint", {5.0f, 5.0f}, std::nullopt, {5.0f, 5.0f}},
        {"WithinOneCellTakesThePoint", {1.5f, 1.0f}, last, {1.5f, 1.0f}},
        {"AtExactlyOneCellTakesThePoint", {1.7f, 1.0f}, last, {1.7f, 1.0f}},
        {"FartherIsClampedTowardsThePoint", {4.0f, 1.0f}, last, {1.7f, 1.0f}},
        {"DiagonalIsClampedAlongTheDirection", {4.0f, 5.0f}, last, {1.42f, 1.56f}},
    };
    for (const Case& c : cases) {
        const engine::Vector2 probe = MatchChainRule::Probe(c.point, c.last, 0.7f);
        // Compared with a tolerance, since the scaling leaves small rounding errors in float
        // values.
        EXPECT_NEAR(probe.x, c.probe.x, 1e-5f) << c.name;
        EXPECT_NEAR(probe.y, c.probe.y, 1e-5f) << c.name;
    }
}

// A missing attribute keeps the count the rule already has, while one that is present replaces it.
// Numbers above 3 become 3, even with more digits than an integer type can hold; negative numbers,
// words and fractions become 0. Each start value other than the first case's differs from the
// result, so a value that was not written would show.
TEST_F(ChainBoardTest, TheLevelKeyIsAWholeNumberCappedAtThree) {
    struct Case {
        const char* value; // null: no attribute
        int start;
        int read;
    };
    const std::vector<Case> cases{
        {nullptr, 2, 2}, {"0", 2, 0},   {"2", 0, 2},  {"5", 0, 3}, {"99999999999999999999999", 0, 3},
        {"-1", 2, 0},    {"two", 2, 0}, {"1.5", 2, 0}};
    for (const Case& c : cases) {
        MatchChainRule& read = engine::GameObject::Create("Rule").AddComponent<MatchChainRule>();
        read.longLineTrick = c.start;
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("level");
        if (c.value)
            element.append_attribute(MatchChainRule::kTrickKey).set_value(c.value);
        read.Deserialize(element);
        EXPECT_EQ(read.longLineTrick, c.read) << (c.value ? c.value : "(none)");
    }
    // The element already carries the key with the value 1. Writing must replace that value, not
    // append a second attribute of the same name, hence the count of one at the end.
    chain->longLineTrick = 2;
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("level");
    element.append_attribute(MatchChainRule::kTrickKey).set_value("1");
    chain->Serialize(element);
    EXPECT_STREQ(element.attribute(MatchChainRule::kTrickKey).value(), "2");
    EXPECT_EQ(std::distance(element.attributes_begin(), element.attributes_end()), 1);
}

} // namespace
