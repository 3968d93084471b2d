/*
 * Tests a goal that floods a level from the bottom up, one row for each soda piece broken, and
 * turns the falling direction of the cells around its surface. StartFlood builds a one-column
 * board in the static Slot registry, starts a session on it, initialises the cells and raises the
 * level-created event, so the tests begin with the falling sides already set. They then break
 * pieces or run frames and read the goal's count, its surface transform and the cells. A log
 * subscription made in SetUp gathers the lines from which clamp warnings and flood sounds are
 * checked.
 */
#include "match/LevelGoals/FloodGoal.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Items/Slot.h"
#include "board/SlotSettings.h"
#include "core/Assistants/GameCore/Side.h"
#include "match/GoalFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;

class FloodGoalTest : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        Prefab("SodaChip", R"({"components": [{"type": "LifeBuoyChip"}]})");
        Prefab("FloodGoal", R"({"components": [{"type": "FloodGoal", "counter": {"prefab": "Counter"},
            "sodaChip": {"prefab": "SodaChip"}, "sodaLevel": {"path": "SodaLevel"}}],
            "children": [{"name": "SodaLevel"}]})");
        MakeContent({"SodaChip", "FloodGoal"});
        // Whatever is not a warning lands in infos, errors included, so infos must be searched for
        // a line and not merely counted.
        logToken = engine::Log::Subscribe([this](engine::LogType type, const std::string& line) {
            (type == engine::LogType::Warning ? warnings : infos).push_back(line);
        });
    }
    void TearDown() override {
        // The subscriber captures this fixture, so it is removed before the rest is taken down.
        // The Slot registry is static and would carry its cells into the next test.
        engine::Log::Unsubscribe(logToken);
        Slot::ClearAll();
        GoalTest::TearDown();
    }

    // A level of one column of `rows` cells (made and registered) with a flood goal of `count`.
    SessionInfo& StartFlood(int rows, float count, bool deep = false, int deepHeight = 102) {
        std::shared_ptr<LevelDesign> level = Level({Goal("FloodGoal", {{"count", count}})});
        level->SetWidth(1);
        level->SetHeight(rows);
        level->deep = deep;
        level->deepHeight = deepHeight;
        // A deep level gets cells up to its deep height, not just its window: StartFlood(5, 8,
        // true, 12) makes 12 cells for a window of 5 rows.
        for (int y = 0; y < (deep ? deepHeight : rows); ++y) {
            level->slots.push_back(std::make_shared<SlotSettings>(int2{0, y}));
            Slot& cell = engine::GameObject::Create("Slot_0x" + std::to_string(y)).AddComponent<Slot>();
            cell.position = {0, y};
            // The cells have to be in the registry before InitializeAll runs over it below.
            Slot::all.Set(cell.position, engine::Ref<Slot>(cell));
        }
        SessionInfo& session = Start(level);
        Slot::InitializeAll();
        Project::onLevelCreate.Raise();
        return session;
    }

    // The falling sides of the cell in row `y`.
    static std::vector<Side> Falling(int y) {
        std::vector<Side> sides;
        // HasSlot is dereferenced unchecked, so y must be a row that StartFlood made.
        for (const auto& [side, target] : Slot::HasSlot({0, y})->falling)
            sides.push_back(side);
        return sides;
    }

    // Breaks a new soda piece and runs until the goal has counted it.
    void BreakSoda() { Break(*Content::Emit<ISlotContent>("SodaChip")); }

    // Flood sounds are counted through the log: a line counts only if it equals kFloodSound as a
    // whole.
    int Sounds() const {
        int n = 0;
        for (const std::string& line : infos)
            n += line == FloodGoal::kFloodSound ? 1 : 0;
        return n;
    }

    int logToken = 0;
    std::vector<std::string> warnings, infos;
};

// With a count of 2 on nine rows, row 0 lies under the surface and falls upwards, rows 1 and 2
// (count - 1 and count) hold still, and rows 3 to 8 fall down. The counter shows the rows still to
// flood, 9 - 2 = 7. At a count of 9 the holding pair would be rows 8 and 9, of which only row 8
// exists, and row 6 now falls upwards.
TEST_F(FloodGoalTest, FallingTurnsAroundTheSurfaceAndSevenSodaPiecesFloodNineRows) {
    StartFlood(9, 2);
    FloodGoal& goal = FirstGoal<FloodGoal>();
    EXPECT_EQ(goal.count, 2);
    EXPECT_EQ(goal.GetTargetCount(), 9);
    EXPECT_EQ(Falling(0), std::vector<Side>{Side::Top});
    EXPECT_EQ(Slot::HasSlot({0, 0})->falling.Find(Side::Top)->Get(), Slot::HasSlot({0, 1}));
    for (const int y : {1, 2})
        EXPECT_TRUE(Falling(y).empty()) << y;
    for (int y = 3; y < 9; ++y)
        EXPECT_EQ(Falling(y), std::vector<Side>{Side::Bottom}) << y;
    EXPECT_EQ(Label(Shown(goal)), "7");

    // Completion is checked before each break, so in the last round the count is 8 and the goal
    // must still be open; the seventh piece brings it to 9.
    for (int collected = 1; collected <= 7; ++collected) {
        EXPECT_FALSE(goal.IsComplete()) << collected;
        BreakSoda();
        EXPECT_EQ(goal.count, 2 + collected);
    }
    EXPECT_TRUE(goal.IsComplete());
    EXPECT_TRUE(Falling(8).empty()) << "the surface rows hold their pieces";
    EXPECT_EQ(Falling(6), std::vector<Side>{Side::Top});
    BreakSoda();
    EXPECT_EQ(goal.count, 9) << "a complete goal counts no more";
}

TEST_F(FloodGoalTest, SurfaceRisesFiveCellsASecondOneMovementAndSoundPerRowSent) {
    StartFlood(9, 2);
    FloodGoal& goal = FirstGoal<FloodGoal>();
    engine::Transform& surface = *goal.sodaLevel;
    EXPECT_FALSE(surface.gameObject().activeSelf());
    Project::onLevelStart.Raise();
    RunFrames(1);
    ASSERT_TRUE(surface.gameObject().activeSelf());
    const float offset = Project::kDefaultSlotOffset;
    // The climb of one frame at 60 frames a second: 3.5 / 60, about 0.058 units.
    const float step = 5.0f * offset / 60.0f;
    // Shown 5 units below its row (y = -3.6 for row 2), then on its way up.
    EXPECT_GE(surface.position().y, 2 * offset - 5.0f);
    // Up to two frames of climbing are allowed for, plus a little rounding.
    EXPECT_LE(surface.position().y, 2 * offset - 5.0f + 2 * step + 1e-4f);
    const float start = surface.position().y;
    RunFrames(30);
    EXPECT_NEAR(surface.position().y - start, 5.0f * offset * 0.5f, 1e-3f) << "3.5 units a second";
    // The whole climb of 5 units takes 5 / 3.5 seconds, about 86 frames; the 91 frames run by now
    // cover it, so the surface must rest exactly on its row.
    RunFrames(60);
    EXPECT_NEAR(surface.position().y, 2 * offset, 1e-5f);
    EXPECT_EQ(Sounds(), 1);

    // Two pieces within one movement: the row taken at the start, then a second movement.
    BreakSoda();
    RunFrames(2);
    BreakSoda();
    // A row of 0.7 units takes 0.2 seconds, or 12 frames, so 60 frames leave room for both
    // movements. Their two sounds join the one from the first rise, which makes 3.
    RunFrames(60);
    EXPECT_NEAR(surface.position().y, 4 * offset, 1e-5f);
    EXPECT_EQ(Sounds(), 3);
}

TEST_F(FloodGoalTest, CountsOutsideTheRowsAreKeptInsideWithAWarning) {
    // Both limits are inclusive on five rows: 0 and 5 pass silently, while -3 becomes 0 and 1e9
    // becomes 5, each with one warning.
    const struct {
        const char* name;
        float count;
        int kept;
        bool warned;
    } cases[] = {
        {"Negative", -3, 0, true},
        {"Zero", 0, 0, false},
        {"TheTopRow", 5, 5, false},
        {"Huge", 1e9f, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The number of warnings is compared exactly, so lines from setting up the fixture must
        // not be left in the list.
        warnings.clear();
        StartFlood(5, c.count);
        EXPECT_EQ(FirstGoal<FloodGoal>().count, c.kept);
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(warnings.front().find("Levels/level_00000001, FloodGoal: \"count\""), std::string::npos)
                << warnings.front();
        }
        // Each case gets a fresh fixture. The closing SetUp is matched by the TearDown that the
        // test framework calls after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(FloodGoalTest, DeepLevelFloodsToItsDeepHeightAndLooksUp) {
    // A count of 8 exceeds the window of 5 rows but not the deep height of 12, so it is kept as it
    // is.
    SessionInfo& session = StartFlood(5, 8, true, 12);
    FloodGoal& goal = FirstGoal<FloodGoal>();
    EXPECT_EQ(goal.GetTargetCount(), 12);
    EXPECT_EQ(goal.GetDirection(), DeepLevelDirection::Up);
    // The result is a shift from the session's present index, not an absolute row: from index 0 it
    // would be 8 - 0 - 2 = 6.
    EXPECT_EQ(goal.ChangeDeepIndex(), 8 - session.deepIndex - 2);
}

} // namespace
