/*
 * Pins down how an ingredient chip indexes its kind, reacts to hits, takes a kind from the goal,
 * decides whether another one may be generated, and sets itself up from a level entry. The session
 * double answers goal questions from the IngredientGoalCounter table, so a test describes its goal
 * by filling that table before it calls the chip. The table and the chip's last destroy date are
 * shared by the whole class, which is why the fixture resets them around each test.
 */
#include "board/Features/Ingredient/IngredientChip.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteRenderer.h"

#include "board/BoardFixture.h"
#include "board/Features/Ingredient/IngredientGoalCounter.h"
#include "board/Features/Ingredient/IngredientHolder.h"
#include "board/SlotContent.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using Tavrik::GameCore::int2;

namespace {

// A session whose ingredient answers read the goal's table, with or without an ingredients goal.
class IngredientSession : public TestSession {
public:
    // Affects HasGoal alone: the table keeps answering when this is false, so a case can hold a
    // wanted kind and still have no ingredients goal.
    bool withGoal = true;
    bool HasGoal(std::string_view typeName) const override { return withGoal && typeName == "IngredientsGoal"; }
    // A kind without a table entry counts as complete, just like one with nothing remaining, so an
    // empty table means that no kind is wanted.
    bool IsCompleteIngredientTarget(IngredientId kind) const override {
        const IngredientGoalCounter::Entry* entry = IngredientGoalCounter::FirstOf(kind);
        return !entry || entry->remaining < 1;
    }
    int IngredientCountRequired(IngredientId kind) const override {
        const IngredientGoalCounter::Entry* entry = IngredientGoalCounter::FirstOf(kind);
        return entry ? entry->remaining : 0;
    }
};

} // namespace

class IngredientChipTest : public BoardTest {
protected:
    // The base set-up goes first, so that this session is the current one when the test body
    // starts.
    void SetUp() override {
        BoardTest::SetUp();
        BoardSession::SetCurrent(ingredients);
        IngredientGoalCounter::Clear();
        // A date left by an earlier test could look like a collection in the current pass and
        // block generation.
        IngredientChip::lastDestroyDate = 0;
    }
    // The session stops being current before the fixture that owns it goes away.
    void TearDown() override {
        IngredientGoalCounter::Clear();
        BoardSession::ClearCurrent(ingredients);
        BoardTest::TearDown();
    }

    // A live ingredient chip of `kind` in a new cell at `at`.
    IngredientChip& Ingredient(int2 at, IngredientId kind) {
        // The kind is written straight into the field, so nothing of the level entry path
        // (parameter, picture, log) runs here.
        IngredientChip& chip = Put<IngredientChip>(MakeCell(at), "IngredientChip");
        chip._ingredient = kind;
        return chip;
    }

    IngredientSession ingredients;
};

// Dart and DartSingle share one value, so both give index 3. The second name still takes up a
// place: Coin, next in order, is 5 and not 4. A value that belongs to no kind gives -1.
TEST_F(IngredientChipTest, IndexOfCountsKindsInValueOrderSharedValuesTakingTheFirstPlace) {
    const struct {
        IngredientId kind;
        int index;
    } cases[] = {{IngredientId::None, 0},    {IngredientId::Teacup, 1},         {IngredientId::Starfish, 2},
                 {IngredientId::Dart, 3},    {IngredientId::DartSingle, 3},     {IngredientId::Coin, 5},
                 {IngredientId::Balloon, 6}, {static_cast<IngredientId>(7), -1}};
    IngredientChip chip;
    for (const auto& c : cases)
        EXPECT_EQ(chip.IndexOf(c.kind), c.index) << static_cast<int>(c.kind);
    // Two names for one value cannot be told apart, so the text is the first name even when
    // DartSingle is asked for.
    EXPECT_EQ(kIngredientIdTable.ToString(IngredientId::DartSingle), "Dart");
}

// The exit alone decides: neither the hit's reason nor an inactive cell changes the outcome.
TEST_F(IngredientChipTest, HitsCollectItOnlyOnAnExit) {
    const struct {
        const char* name;
        bool exit;
        bool active;
        HitReason reason;
        int score;
    } cases[] = {
        {"match, no exit", false, true, HitReason::Matching, 0},
        {"bomb, no exit", false, true, HitReason::BombExplosion, 0},
        {"reaction, no exit", false, true, HitReason::Reaction, 0},
        {"reaction, on an exit", true, true, HitReason::Reaction, 1},
        {"bomb, on an exit", true, true, HitReason::BombExplosion, 1},
        {"inactive cell, no exit", false, false, HitReason::Reaction, 0},
        {"inactive cell, on an exit", true, false, HitReason::Reaction, 1},
    };
    // Each case gets its own column, because the cells of the earlier cases stay on the board.
    int x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IngredientChip& chip = Ingredient({x++, 0}, IngredientId::Teacup);
        Slot& cell = *chip.slot;
        if (c.exit)
            Put<IngredientHolder>(cell, "IngredientExit");
        Slot::InitializeAll();
        // Written after InitializeAll, so that initialisation cannot replace the state the case
        // asks for.
        cell.isActiveSlot = c.active;
        const HitContext context(c.reason);
        EXPECT_EQ(chip.Hit(&context), c.score);
        EXPECT_EQ(chip.destroying(), c.score == 1);
        // Zero for two different reasons: on an exit the chip is already being destroyed,
        // elsewhere it still cannot be collected.
        EXPECT_EQ(chip.Hit(&context), 0) << "a second hit";
    }
}

// Teacup has an entry but 0 remaining, so it is passed over. Coin with 2 wins over Starfish with 1
// because it comes first in the table. Balloon appears in no entry, so any change of kind shows.
TEST_F(IngredientChipTest, SetupWrtGoalTakesTheFirstKindStillWanted) {
    IngredientChip chip;
    chip._ingredient = IngredientId::Balloon;
    chip.SetupWrtGoal();
    EXPECT_EQ(chip._ingredient, IngredientId::Balloon) << "an empty table changes nothing";
    IngredientGoalCounter::Set("ingredient_1", IngredientId::Teacup, 0);
    IngredientGoalCounter::Set("ingredient_2", IngredientId::Coin, 2);
    IngredientGoalCounter::Set("ingredient_3", IngredientId::Starfish, 1);
    chip.SetupWrtGoal();
    EXPECT_EQ(chip._ingredient, IngredientId::Coin);
}

// The draw only matters once every other condition holds: with 2 live of 3 needed, 0.5 is accepted
// and 0.3 refused, while 3 of 3 is refused at 0.9 without a draw. Ten live of 20 needed is refused
// too, so the goal's need is not the only limit.
TEST_F(IngredientChipTest, GenerationConditionAllowsNoMoreThanTheGoalStillNeeds) {
    const struct {
        const char* name;
        int live;
        int needed;
        float draw;
        bool goal;
        bool collectedThisPass;
        bool allowed;
        bool drawn; // the random value was asked for
    } cases[] = {
        {"2 live of 3 needed, draw 0.5", 2, 3, 0.5f, true, false, true, true},
        {"2 live of 3 needed, draw 0.3", 2, 3, 0.3f, true, false, false, true},
        {"3 live of 3 needed", 3, 3, 0.9f, true, false, false, false},
        {"kind complete", 0, 0, 0.9f, true, false, false, false},
        {"no ingredients goal", 0, 3, 0.9f, false, false, false, false},
        {"one collected in this pass", 0, 3, 0.9f, true, true, false, false},
        {"ten on the board already", 10, 20, 0.9f, true, false, false, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IngredientGoalCounter::Clear();
        IngredientGoalCounter::Set("ingredient_1", IngredientId::Teacup, c.needed);
        // The live chips fill one row from column 0 and the coin below stands in the next, hence
        // the step of two rows per case.
        for (int i = 0; i < c.live; ++i)
            Ingredient({i, row}, IngredientId::Teacup);
        Ingredient({0, row + 1}, IngredientId::Coin); // another kind does not count
        ingredients.withGoal = c.goal;
        // A last destroy date equal to the session's date is how the chip knows that one was
        // collected in this pass.
        IngredientChip::lastDestroyDate = c.collectedThisPass ? ingredients.date : 0;
        IngredientChip generatorTemplate; // the template is not on the board
        bool drawn = false;
        // The random source is passed as a callable, which lets the test see whether it was asked
        // at all.
        EXPECT_EQ(generatorTemplate.GenerationCondition([&] {
            drawn = true;
            return c.draw;
        }),
                  c.allowed);
        EXPECT_EQ(drawn, c.drawn);
        // The template adopts the wanted kind even when generation is refused, for instance
        // without a goal. With 0 needed nothing is wanted and it keeps None.
        EXPECT_EQ(generatorTemplate._ingredient, c.needed > 0 ? IngredientId::Teacup : IngredientId::None);
        // Chips left alive would count as live Teacups in the next case.
        ILiveContent::KillEverything();
        RunFrames(1);
        row += 2;
    }
}

// An entry's value picks the kind, a missing one leaves the chip's own, and an unknown one falls
// back to the kind the goal wants: Starfish here, not the Teacup the chip held.
TEST_F(IngredientChipTest, LevelEntryChoosesTheKindAndItsPicture) {
    IngredientGoalCounter::Set("ingredient_1", IngredientId::Starfish, 2);
    std::vector<std::string> logged;
    // The callback writes to the local vector, so it has to be unsubscribed before the test
    // returns.
    const int token =
        engine::Log::Subscribe([&logged](engine::LogType, const std::string& line) { logged.push_back(line); });
    const struct {
        const char* name;
        std::optional<int> value; // "ingredient"; none: no parameter
        bool renderer;
        IngredientId kind;
        std::string sprite;
        std::string log; // a part of the line logged; "" for none
    } cases[] = {
        {"a coin", 4200, true, IngredientId::Coin, "Coin_Big", ""},
        {"no parameter keeps its kind", std::nullopt, true, IngredientId::Teacup, "ingredient_teacup", ""},
        {"no kind of that value", 7, true, IngredientId::Starfish, "plain",
         "at (2, 0) has \"ingredient\" 7, which is no ingredient kind; Starfish is used"},
        {"no renderer to show it", 25, false, IngredientId::Teacup, "",
         "Failed to set ingredient target Icon for Teacup\n"},
    };
    // The third case must stay third: its expected log line names the cell (2, 0), which comes
    // from this counter.
    int x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        Slot& cell = MakeCell({x++, 0});
        engine::GameObject& object = engine::GameObject::Create("IngredientChip");
        engine::SpriteRenderer* renderer = c.renderer ? &object.AddComponent<engine::SpriteRenderer>() : nullptr;
        // A known starting picture shows when none was chosen: no sprite in the list belongs to
        // Starfish, so that case keeps "plain".
        if (renderer)
            renderer->sprite = "plain";
        IngredientChip& chip = object.AddComponent<IngredientChip>();
        // Two entries fit Coin and the first is expected. The teacup entry is in lower case, so
        // the match with the kind's name ignores case.
        chip.sprites = {"ingredient_teacup", "Coin_Big", "coin_small"};
        chip._ingredient = IngredientId::Teacup;
        chip.Setup(&cell);
        SlotContent entry("IngredientChip", SlotContent::Type::Chip);
        if (c.value)
            entry.Item(IngredientChip::ingredientType_parameter).SetInt(*c.value);
        chip.OnSetupByContentInfo(cell, entry);
        EXPECT_EQ(chip._ingredient, c.kind);
        if (renderer) {
            EXPECT_EQ(renderer->sprite, c.sprite);
        }
        // Looks for one line containing the expected part; other lines may be logged around it.
        const bool found = std::any_of(logged.begin(), logged.end(), [&c](const std::string& line) {
            return !c.log.empty() && line.find(c.log) != std::string::npos;
        });
        EXPECT_EQ(found, !c.log.empty());
    }
    engine::Log::Unsubscribe(token);
}
