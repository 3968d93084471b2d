/*
 * Checks how ColorCollectionGoal turns numbered slots into colours to collect and counts broken
 * chips against them. Colors writes the slots, WithoutRed takes Red out of the level, and Start
 * bakes the level into a session whose goal keeps the amount left per colour in colorTarget.
 * BreakChip then lowers those amounts. Targets and Shown turn the goal and its counters into text
 * rows, so one comparison covers colours, amounts and order.
 */
#include "match/LevelGoals/ColorCollectionGoal.h"

#include "engine/base/Log.h"

#include "board/Items/Chips/SimpleChip.h"
#include "match/GoalFixture.h"
#include "match/UI/TargetCounters/TargetCounterColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class ColorCollectionGoalTest : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        Prefab("ColorCounter", R"({"components": [{"type": "TargetCounterColor",
                "counter": {"path": "Counter", "component": "Text"},
                "nodeTarget": {"path": "Icon"}}],
            "children": [{"name": "Icon"}, {"name": "Counter", "components": [{"type": "Text"}]}]})");
        Prefab("ColorCollectionGoal",
               R"({"components": [{"type": "ColorCollectionGoal", "counter": {"prefab": "ColorCounter"}}]})");
        Prefab("SimpleChip", R"({"components": [{"type": "SimpleChip"}]})");
        MakeContent({"ColorCounter", "ColorCollectionGoal", "SimpleChip"});
    }

    // A colour goal entry with "count" and the slot values in order.
    static std::shared_ptr<LevelGoalInfo> Colors(int count, const std::vector<int>& slots) {
        std::shared_ptr<LevelGoalInfo> entry = Goal("ColorCollectionGoal", {{"count", static_cast<float>(count)}});
        // The slot's position becomes part of the parameter name: {5, 0, 4} is stored as count_0 =
        // 5, count_1 = 0 and count_2 = 4.
        for (std::size_t i = 0; i < slots.size(); ++i)
            entry->Item("count_" + std::to_string(i)).SetInt(slots[i]);
        return entry;
    }

    // A level without Red in its colour weights.
    static std::shared_ptr<LevelDesign> WithoutRed(std::shared_ptr<LevelGoalInfo> entry) {
        std::shared_ptr<LevelDesign> level = Level({std::move(entry)});
        // The first of the six weights belongs to Red, so the 0 there is what keeps Red out of the
        // goal's targets.
        level->szColorProbabilities = "0;100;100;100;100;100";
        return level;
    }

    // Breaks a chip of `color` up to the point where goals count it.
    void BreakChip(ItemColor color) {
        auto* chip = Content::Emit<SimpleChip>("SimpleChip");
        // A failed ASSERT leaves only this helper, which must therefore return void; the calling
        // test goes on.
        ASSERT_NE(chip, nullptr);
        chip->SetColor(color);
        Break(*chip);
    }

    static std::vector<std::string> Targets(const ColorCollectionGoal& goal) {
        std::vector<std::string> rows;
        for (const auto& [color, left] : goal.colorTarget)
            rows.push_back(kItemColorTable.ToString(color) + " " + std::to_string(left));
        return rows;
    }

    // This name hides GoalTest::Shown inside the fixture, so the tests here fetch and subscribe
    // the counters themselves. A counter of another type appears as "?" and so fails the
    // comparison without a null access.
    static std::vector<std::string> Shown(const std::vector<TargetCounter*>& counters) {
        std::vector<std::string> rows;
        for (const TargetCounter* counter : counters) {
            const auto* colored = dynamic_cast<const TargetCounterColor*>(counter);
            rows.push_back((colored ? kItemColorTable.ToString(colored->color()) : std::string("?")) + " " +
                           Label(*counter));
        }
        return rows;
    }
};

TEST_F(ColorCollectionGoalTest, SlotsMapThroughTheMaskAndPreviewsShowThemUnmapped) {
    std::shared_ptr<LevelGoalInfo> entry = Colors(3, {5, 0, 4});
    std::shared_ptr<LevelDesign> level = WithoutRed(entry);
    Start(level);
    ColorCollectionGoal& goal = FirstGoal<ColorCollectionGoal>();
    // Slot 0 means Red, which this level lacks, so its 5 go to the next colour, Green. Slot 1 is 0
    // and gives no row; slot 2 is Blue and keeps its 4.
    EXPECT_EQ(Targets(goal), (std::vector<std::string>{"Green 5", "Blue 4"}));

    auto* goalTemplate = Content::GetTemplate<ColorCollectionGoal>("ColorCollectionGoal");
    ASSERT_NE(goalTemplate, nullptr);
    // With no live goal the Target and Complete previews name the colours as the entry has them,
    // so Red stays Red. Current shows the live goal's mapped colours, and gives no counters when
    // the goal is null.
    EXPECT_EQ(Shown(goalTemplate->GetPreviewCounters(nullptr, *level, *entry, PreviewType::Target)),
              (std::vector<std::string>{"Red 5", "Blue 4"}));
    EXPECT_EQ(Shown(goalTemplate->GetPreviewCounters(nullptr, *level, *entry, PreviewType::Complete)),
              (std::vector<std::string>{"Red complete", "Blue complete"}));
    EXPECT_EQ(Shown(goalTemplate->GetPreviewCounters(&goal, *level, *entry, PreviewType::Current)),
              (std::vector<std::string>{"Green 5", "Blue 4"}));
    EXPECT_TRUE(goalTemplate->GetPreviewCounters(nullptr, *level, *entry, PreviewType::Current).empty());
}

TEST_F(ColorCollectionGoalTest, EachColourCountsOnItsOwnCounterAndStopsAtZero) {
    Start(WithoutRed(Colors(3, {1, 0, 2})));
    ColorCollectionGoal& goal = FirstGoal<ColorCollectionGoal>();
    const std::vector<TargetCounter*> made = goal.GetCurrentCounters(*SessionInfo::current);
    for (TargetCounter* counter : made)
        goal.SubsribeToUpdate(*counter);
    goal.ForceUpdateCounters();
    EXPECT_EQ(Shown(made), (std::vector<std::string>{"Green 1", "Blue 2"}));

    BreakChip(ItemColor::Red); // not wanted
    BreakChip(ItemColor::Green);
    BreakChip(ItemColor::Green); // already done: not counted again
    BreakChip(ItemColor::Blue);
    EXPECT_EQ(Shown(made), (std::vector<std::string>{"Green complete", "Blue 1"}));
    EXPECT_EQ(Targets(goal), (std::vector<std::string>{"Green 0", "Blue 1"}));
    // Green is at 0 but one Blue is left: the goal is complete only when both colours are done.
    EXPECT_FALSE(goal.IsComplete());
    BreakChip(ItemColor::Blue);
    EXPECT_TRUE(goal.IsComplete());
    EXPECT_FALSE(goal.IsFailed());
}

TEST_F(ColorCollectionGoalTest, MappingWalksToTheNextMaskColourAndGivesUpAfterSixSteps) {
    const auto mask = [](std::vector<ItemColor> colors) {
        InsertionOrderedMap<ItemColor, ItemColor> result;
        for (const ItemColor color : colors)
            result.Set(color, color);
        return result;
    };
    // Slot 0 with Blue and Purple walks Red, Green, Blue and stops there. Slot 5 with only Green
    // goes from Orange back to Red, then Green. An empty mask ends in no value instead of an
    // endless walk.
    const struct {
        const char* name;
        int slot;
        std::vector<ItemColor> colors;
        std::optional<ItemColor> mapped;
    } cases[] = {
        {"in the mask", 3, {ItemColor::Yellow, ItemColor::Blue}, ItemColor::Yellow},
        {"the next key", 0, {ItemColor::Blue, ItemColor::Purple}, ItemColor::Blue},
        {"wraps after Orange", 5, {ItemColor::Green}, ItemColor::Green},
        {"no colour at all", 2, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorCollectionGoal::MapSlot(c.slot, mask(c.colors)), c.mapped) << c.name;
}

TEST_F(ColorCollectionGoalTest, CountAboveSixIsClampedAndLogged) {
    std::vector<std::string> warnings;
    // Subscribing before Start catches what is logged while the session is baked. The lambda
    // refers to the local list, so the subscription has to end before that list goes out of scope.
    const int token = engine::Log::Subscribe([&warnings](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::Warning)
            warnings.push_back(line);
    });
    // Eight values are written, count_0 to count_7. Index 5 is Orange and keeps its 3; index 7
    // lies past the limit of six, so its 7 is ignored.
    std::shared_ptr<LevelGoalInfo> entry = Colors(1000000, {0, 0, 0, 0, 0, 3, 0, 7});
    Start(Level({entry}));
    engine::Log::Unsubscribe(token);
    ColorCollectionGoal& goal = FirstGoal<ColorCollectionGoal>();
    EXPECT_EQ(Targets(goal), (std::vector<std::string>{"Orange 3"})) << "slot 7 is beyond the six";
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& line) {
        return line.find("has \"count\" 1000000; 6 is used") != std::string::npos;
    }));
    // Colors stopped at count_7, so count_8 would exist only if reading the slots had created it.
    EXPECT_FALSE(entry->HasParameter("count_8")) << "no parameters are made for slots beyond the six";
}

} // namespace
