/*
 * Drives the reaction that collects ingredients standing on exits, by stepping its routine by hand
 * and looking at the chips after the first step. Exits and chips are placed on a row of three
 * cells, and the shared last destroy date shows when a collection was noted.
 */
#include "board/Features/Ingredient/IngredientReaction.h"

#include "engine/runtime/Routine.h"

#include "board/BoardFixture.h"
#include "board/Features/Ingredient/IngredientChip.h"
#include "board/Features/Ingredient/IngredientHolder.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

class IngredientReactionTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        MakeCells({"###"});
        Slot::InitializeAll();
        session.playing = false; // nothing falls into the emptied cells
    }

    IngredientChip& Ingredient(Slot& cell) {
        IngredientChip& chip = Put<IngredientChip>(cell, "IngredientChip");
        chip._ingredient = IngredientId::Coin;
        return chip;
    }
};

// Compares the exact type of the front element, so another reaction placed ahead of it, or a class
// derived from it, fails the test.
TEST_F(IngredientReactionTest, RunsFirstInEverySession) {
    const std::vector<std::unique_ptr<Reaction>> reactions = Reaction::GetReactions();
    ASSERT_FALSE(reactions.empty());
    EXPECT_EQ(typeid(*reactions.front()), typeid(IngredientReaction));
    EXPECT_EQ(reactions.front()->GetReactionType(), ReactionType::Match);
}

TEST_F(IngredientReactionTest, CollectsTheIngredientsOnExitsThenAsksToRunAgain) {
    Put<IngredientHolder>(At({0, 0}), "IngredientExit");
    Put<IngredientHolder>(At({1, 0}), "IngredientExit");
    IngredientChip& onExit = Ingredient(At({0, 0}));
    // An exit alone is not enough: this chip stands on one but is no ingredient, while `away` is
    // an ingredient without an exit.
    TestChip& plainOnExit = Put<TestChip>(At({1, 0}), "Plain");
    IngredientChip& away = Ingredient(At({2, 0}));
    // Any non-zero date will do; it makes the reset to 0 visible.
    IngredientChip::lastDestroyDate = 5;

    IngredientReaction reaction;
    engine::Routine run = reaction.React();
    // This one step both starts the destruction and yields the result.
    ASSERT_TRUE(run.MoveNext());
    EXPECT_EQ(run.Current().ValueAs<ReactionResult>(), ReactionResult::GravityAndRepeate);
    EXPECT_EQ(IngredientChip::lastDestroyDate, 0) << "cleared by the reaction";
    EXPECT_TRUE(onExit.destroying());
    EXPECT_EQ(onExit.context->reason, HitReason::Reaction);
    EXPECT_TRUE(onExit.context->group.empty());
    EXPECT_FALSE(plainOnExit.destroying());
    EXPECT_FALSE(away.destroying());

    // The date is written while the chip's destruction runs, not when it is hit, so the board
    // needs time to move on first.
    RunFor(0.5f);
    EXPECT_EQ(IngredientChip::lastDestroyDate, session.date) << "the collection's match counter";
}

TEST_F(IngredientReactionTest, EndsWithoutAResultWhenNoIngredientStandsOnAnExit) {
    Put<IngredientHolder>(At({0, 0}), "IngredientExit");
    Ingredient(At({1, 0}));
    IngredientChip::lastDestroyDate = 5;
    IngredientReaction reaction;
    // With nothing to collect the routine finishes on its first step, yet it still clears the old
    // date.
    engine::Routine run = reaction.React();
    EXPECT_FALSE(run.MoveNext());
    EXPECT_EQ(IngredientChip::lastDestroyDate, 0);
}
