/*
 * Tests a goal that asks for several kinds of ingredient, each with an amount and a counter of its
 * own. A level entry lists the kinds, starting the level turns them into rows of a static table,
 * and destroying an ingredient chip lowers the row of its kind, at once or when its icon has flown
 * to the counter. The labels, the goal and the session's queries are checked against that table.
 * Since the table outlives a session, TearDown clears it.
 */
#include "match/LevelGoals/IngredientsGoal.h"

#include "engine/base/Log.h"

#include "board/Effects/CollectionEffect.h"
#include "board/Features/Ingredient/IngredientChip.h"
#include "board/Features/Ingredient/IngredientGoalCounter.h"
#include "match/GoalFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class IngredientsGoalTest : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        // The Icon child is the counter's nodeTarget, the node at which a flying ingredient aims.
        Prefab("TargetCounterIngredient", R"({"components": [{"type": "TargetCounter",
                "counter": {"path": "Counter", "component": "Text"},
                "nodeTarget": {"path": "Icon"}}],
            "children": [{"name": "Icon"}, {"name": "Counter", "components": [{"type": "Text"}]}]})");
        Prefab("IngredientsGoal",
               R"({"components": [{"type": "IngredientsGoal", "counter": {"prefab": "TargetCounterIngredient"}}]})");
        Prefab("IngredientChip", R"({"components": [{"type": "IngredientChip"}]})");
        Prefab("Fly", R"({"components": [{"type": "CollectionEffect", "speed": [2, 2],
                "icon": {"path": "Icon", "component": "SpriteRenderer"}}],
            "children": [{"name": "Icon", "components": [{"type": "SpriteRenderer"}]}]})");
        // This is the same goal with a collection effect set, which delays the count until the
        // icon arrives.
        Prefab("FlyingIngredientsGoal", R"({"components": [{"type": "IngredientsGoal",
                "counter": {"prefab": "TargetCounterIngredient"}, "collectionEffect": {"prefab": "Fly"}}]})");
        MakeContent({"TargetCounterIngredient", "IngredientsGoal", "IngredientChip", "Fly", "FlyingIngredientsGoal"});
    }
    void TearDown() override {
        // The table is static, so rows left here would still be present when the next test starts.
        IngredientGoalCounter::Clear();
        GoalTest::TearDown();
    }

    // An ingredients goal entry asking for each (kind, count) in turn.
    static std::shared_ptr<LevelGoalInfo> Ingredients(const std::vector<std::pair<IngredientId, int>>& kinds,
                                                      std::optional<int> target = std::nullopt) {
        // The target tells how many kinds the goal reads. It defaults to the number of kinds
        // listed; the clamping test passes a different one to set the two apart.
        std::shared_ptr<LevelGoalInfo> entry =
            Goal("IngredientsGoal", {{"target", static_cast<float>(target.value_or(static_cast<int>(kinds.size())))}});
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // Keys count from 1: the first kind is stored under "ingredient_1" and its amount
            // under "ingredient_1_Count".
            const std::string key = "ingredient_" + std::to_string(i + 1);
            entry->Item(key).ItemIngredientId = kinds[i].first;
            entry->Item(key + "_Count").SetInt(kinds[i].second);
        }
        return entry;
    }

    // Collects an ingredient of `kind`: its destroying sequence runs to its end.
    void Collect(IngredientId kind) {
        auto* chip = Content::Emit<IngredientChip>("IngredientChip");
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(chip, nullptr);
        // The kind is set before destroying starts, because the sequence decides by it which row
        // to lower.
        chip->_ingredient = kind;
        chip->StartDestroying();
        RunFor(0.3f);
    }

    // Gives each row of the table as one line of key, kind and remainder, such as "ingredient_1
    // Teacup 0", so that a comparison covers order and content together.
    static std::vector<std::string> Table() {
        std::vector<std::string> rows;
        for (const IngredientGoalCounter::Entry& entry : IngredientGoalCounter::Entries())
            rows.push_back(entry.key + " " + kIngredientIdTable.ToString(entry.kind) + " " +
                           std::to_string(entry.remaining));
        return rows;
    }
};

TEST_F(IngredientsGoalTest, EachKindCountsDownOnItsOwnCounterUntilAllArrived) {
    Start(Level({Ingredients({{IngredientId::Teacup, 3}, {IngredientId::Coin, 1}})}));
    IngredientsGoal& goal = FirstGoal<IngredientsGoal>();
    // One counter is made for each kind, in the order of the entry, so index 0 is the teacup and
    // index 1 the coin.
    std::vector<TargetCounter*> made = goal.GetCurrentCounters(*SessionInfo::current);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->IngredientId, IngredientId::Teacup);
    EXPECT_EQ(made[1]->IngredientId, IngredientId::Coin);
    for (TargetCounter* counter : made)
        goal.SubsribeToUpdate(*counter);
    // Puts the starting amounts on the labels; without it they would have to wait for the first
    // collection to change.
    goal.ForceUpdateCounters();
    const auto shown = [&made] { return Label(*made[0]) + "/" + Label(*made[1]); };
    EXPECT_EQ(shown(), "3/1");

    std::vector<std::string> steps;
    for (const IngredientId kind : {IngredientId::Teacup, IngredientId::Balloon, IngredientId::Teacup,
                                    IngredientId::Coin, IngredientId::Teacup}) {
        Collect(kind);
        steps.push_back(shown());
    }
    // A balloon is no kind of the goal and changes nothing.
    EXPECT_EQ(steps, (std::vector<std::string>{"2/1", "2/1", "1/1", "1/complete", "complete/complete"}));
    EXPECT_TRUE(goal.IsComplete());
    EXPECT_FALSE(goal.IsFailed());

    Collect(IngredientId::Teacup);
    EXPECT_EQ(Table(), (std::vector<std::string>{"ingredient_1 Teacup 0", "ingredient_2 Coin 0"}))
        << "a fourth teacup keeps the remainder at 0";
    EXPECT_TRUE(SessionInfo::current->IsCompleteIngredientTarget(IngredientId::Teacup));
}

TEST_F(IngredientsGoalTest, EachKindsIconFliesToItsOwnCounterAndCountsOnArrival) {
    std::shared_ptr<LevelGoalInfo> entry = Ingredients({{IngredientId::Teacup, 2}, {IngredientId::Coin, 1}});
    // The helper builds its entry for the goal without an effect, so the template is exchanged
    // here, before the level starts.
    entry->type = TemplateReference::Find("FlyingIngredientsGoal");
    Start(Level({entry}));
    IngredientsGoal& goal = FirstGoal<IngredientsGoal>();
    std::vector<TargetCounter*> made = goal.GetCurrentCounters(*SessionInfo::current);
    ASSERT_EQ(made.size(), 2u);
    // The counters stand apart from each other and away from the origin.
    made[0]->transform().SetPosition({-3.0f, 4.0f, 0.0f});
    made[1]->transform().SetPosition({3.0f, 4.0f, 0.0f});
    // The coin goes first although it is the second kind, so a goal that sent its icons to the
    // first counter would fail in the first round.
    for (const IngredientId kind : {IngredientId::Coin, IngredientId::Teacup}) {
        SCOPED_TRACE(kIngredientIdTable.ToString(kind));
        auto* chip = Content::Emit<IngredientChip>("IngredientChip");
        ASSERT_NE(chip, nullptr);
        chip->_ingredient = kind;
        chip->StartDestroying();
        const TargetCounter* own = kind == IngredientId::Coin ? made[1] : made[0];
        std::vector<CollectionEffect*> flights;
        // The flight starts some frames into the destroying sequence. Looking after every single
        // frame, for 30 at most, catches it while it is still under way.
        for (int frame = 0; frame < 30 && flights.empty(); ++frame) {
            RunFrames(1);
            flights = ILiveContent::GetAll<CollectionEffect>();
        }
        ASSERT_EQ(flights.size(), 1u);
        EXPECT_EQ(flights.front()->target.Get(), own->nodeTarget.Get());
        EXPECT_EQ(IngredientsGoal::GetCount(kind), kind == IngredientId::Coin ? 1 : 2) << "counted on arrival";
        // Five seconds outlast the flight, so the count has dropped by one (coin 1 to 0, teacup 2
        // to 1) and the next round finds no flight but its own.
        RunFor(5.0f);
        EXPECT_EQ(IngredientsGoal::GetCount(kind), kind == IngredientId::Coin ? 0 : 1);
    }
}

TEST_F(IngredientsGoalTest, TheTableHoldsOnlyTheLastLevelsKinds) {
    Start(Level({Ingredients({{IngredientId::Teacup, 3}, {IngredientId::Coin, 1}, {IngredientId::Dart, 2}})}));
    EXPECT_EQ(Table().size(), 3u);
    // The first level is ended without clearing the table by hand, so the single row found below
    // shows that starting a level replaces the old rows.
    SessionInfo::SetCurrent(nullptr);
    ILiveContent::KillEverything();
    RunFrames(1);
    SessionInfo& session = Start(Level({Ingredients({{IngredientId::Starfish, 4}})}));
    EXPECT_EQ(Table(), (std::vector<std::string>{"ingredient_1 Starfish 4"}));
    EXPECT_FALSE(session.IsCompleteIngredientTarget(IngredientId::Starfish));
    EXPECT_EQ(session.IngredientCountRequired(IngredientId::Starfish), 4);
    // A kind the level does not ask for counts as met, with nothing required.
    EXPECT_TRUE(session.IsCompleteIngredientTarget(IngredientId::Teacup)) << "no entry of that kind";
    EXPECT_EQ(session.IngredientCountRequired(IngredientId::Teacup), 0);
    // The table still holds 4 starfish here, yet with the flag set the session reports the kind as
    // complete and 0 as required.
    session._isCompleteTarget = true;
    EXPECT_TRUE(session.IsCompleteIngredientTarget(IngredientId::Starfish)) << "the latch answers first";
    EXPECT_EQ(session.IngredientCountRequired(IngredientId::Starfish), 0);
}

TEST_F(IngredientsGoalTest, OutOfRangeCountsAreClampedAndLogged) {
    // A target of -3 leaves no rows. A huge one is cut to 16 rows although the entry fills in just
    // the first, whose count of 2 survives. A count of -5 keeps its row, with 0 remaining.
    const struct {
        const char* name;
        int target;
        int count;
        std::size_t entries;
        int remaining; // of the first entry
        std::string log;
    } cases[] = {
        {"negative target", -3, 2, 0, 0, "has \"target\" -3; 0 is used"},
        {"huge target", 1000000000, 2, IngredientsGoal::kMaxKinds, 2, "has \"target\" 1000000000; 16 is used"},
        {"negative count", 1, -5, 1, 0, "has \"ingredient_1_Count\" -5; 0 is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        // The clamps are logged while the level starts, so listening around that one call is
        // enough; the token must be given back before the local list goes out of scope.
        const int token = engine::Log::Subscribe([&warnings](engine::LogType type, const std::string& line) {
            if (type == engine::LogType::Warning)
                warnings.push_back(line);
        });
        Start(Level({Ingredients({{IngredientId::Coin, c.count}}, c.target)}));
        engine::Log::Unsubscribe(token);
        EXPECT_EQ(IngredientGoalCounter::Entries().size(), c.entries);
        // The negative target leaves the table empty, and front() on an empty list is undefined.
        if (!IngredientGoalCounter::Entries().empty()) {
            EXPECT_EQ(IngredientGoalCounter::Entries().front().remaining, c.remaining);
        }
        // Other warnings may appear too; it is enough that one line contains the expected text.
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                [&c](const std::string& line) { return line.find(c.log) != std::string::npos; }));
        SessionInfo::SetCurrent(nullptr);
        ILiveContent::KillEverything();
        RunFrames(1);
    }
}

// No level is started: the goal's template makes the counter from the design and the entry alone.
// Of the two kinds only the coin is shown, with its full amount of 4 for a target preview and
// "complete" for a finished one.
TEST_F(IngredientsGoalTest, PreviewShowsTheFirstKindOnly) {
    std::shared_ptr<LevelGoalInfo> entry = Ingredients({{IngredientId::Coin, 4}, {IngredientId::Teacup, 2}});
    std::shared_ptr<LevelDesign> level = Level({entry});
    auto* goalTemplate = Content::GetTemplate<IngredientsGoal>("IngredientsGoal");
    ASSERT_NE(goalTemplate, nullptr);
    for (const auto& [type, label] : {std::pair{PreviewType::Target, std::string("4")},
                                      std::pair{PreviewType::Complete, std::string("complete")}}) {
        const std::vector<TargetCounter*> shown = goalTemplate->GetPreviewCounters(nullptr, *level, *entry, type);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front()->IngredientId, IngredientId::Coin);
        EXPECT_EQ(Label(*shown.front()), label);
    }
}

} // namespace
