/*
 * Plays taps on real sample levels and checks what the tap rule does to the board, the move
 * counter and the play mode. The fixture registers the templates and creates the field object;
 * Start then loads a level, makes its session current and runs frames until the rule waits for
 * input. A test reads the counters, starts the rule's Match routine on a cell and steps frames
 * until that routine or the whole board is done. Session, delegates and live content are static,
 * so teardown has to empty them.
 */
#include "engine/EngineFixture.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"

#include "board/Items/FieldAssistant.h"
#include "board/Items/HitContext.h"
#include "board/Items/IColored.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/Features/MatchClick/MatchClickRule.h"
#include "match/SessionInfo.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using int2 = Tavrik::GameCore::int2;

// The tap sample levels played on the scene's real templates without pages, camera or input;
// taps go straight to the rule's tap routine.
class TapPlayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* assets = std::getenv("BISTRO_ASSETS");
        ASSERT_NE(assets, nullptr);
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name :
             {"Slot",           "SimpleChip",      "Pearl",          "Generator",    "FieldBackground",
              "MatchClickRule", "Goals/StarsGoal", "Goals/ChipGoal", "ScoreLabel",   "ChipCrush",
              "LineBeam",       "NodeFly",         "BombGray",       "BombGrayLine", "ColorBombGray",
              "BombH",          "BombV",           "BigMix",         "CrossMix4",    "CrossMixWide",
              "CrossMix8",      "ItemMix"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        // The listener captures this, so it must be gone before the fixture dies; TearDown clears
        // the delegates first.
        Project::onHitSolution.Add([this](HitContext&) { hitGroups += 1; });
    }
    void TearDown() override {
        Project::ClearDelegates();
        if (FieldAssistant* field = FieldAssistant::main.Get())
            field->RemoveField();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        EngineTest::TearDown();
    }

    void Start(int number) {
        std::string digits = std::to_string(number);
        // Pads the number to eight digits: 15 gives level_00000015. The count of zeros is
        // unsigned, so a number may have at most eight digits.
        const std::string name = "Levels/level_" + std::string(8 - digits.size(), '0') + digits;
        const std::optional<std::string> text = engine::Resources::LoadText(name);
        ASSERT_TRUE(text.has_value());
        auto session = std::make_shared<SessionInfo>(*LevelDesign::Read(*text, name));
        SessionInfo::SetCurrent(session);
        session->boosterSelected = true;
        Rule().Run();
        ASSERT_TRUE(RunToWait(30.0f));
        // Groups hit while the level settled are dropped, so the tests count from their own first
        // tap.
        hitGroups = 0;
    }
    // Works only after Start has set a session; the reference cast throws std::bad_cast if the
    // level is played by another rule.
    MatchClickRule& Rule() { return dynamic_cast<MatchClickRule&>(*SessionInfo::current->rule); }
    int Moves() const { return SessionInfo::current->GetMovesCount(); }
    // Looks at the state before each frame, so a board already at rest costs no frame; 30 seconds
    // allow 1800 frames.
    bool RunToWait(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (Rule().GetMode() == PlayingMode::Wait && !Rule().matching)
                return true;
            RunFrames(1);
        }
        return false;
    }
    // The cell must exist. Tests read results right after this call, so they rely on the routine's
    // first stretch running inside StartCoroutine.
    void Tap(int2 at) { Rule().StartCoroutine(Rule().Match(engine::Ref<Slot>(*Slot::HasSlot(at)))); }
    // Frames until the tap routine has ended, at most two seconds' worth.
    int RunTap() {
        int frames = 0;
        while (Rule().matching && frames < 120) {
            RunFrames(1);
            ++frames;
        }
        return frames;
    }

    int hitGroups = 0;
};

struct GroupCase {
    const char* name;
    int2 tapped;
    const char* bomb; // short name of the bomb left in the tapped cell; null: none
};

class TapGroups : public TapPlayTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(TapGroups, ClearsTheGroupAndLeavesItsBombAfterTheCollapse) {
    const GroupCase& c = GetParam();
    Start(15);
    const int moves = Moves();
    const int date = Rule().matchDate;
    const ItemColor color = Slot::HasSlot(c.tapped)->color();
    Tap(c.tapped);
    EXPECT_TRUE(Rule().matching);
    EXPECT_EQ(Rule().GetMode(), PlayingMode::Matching);
    EXPECT_EQ(hitGroups, 1);
    EXPECT_EQ(Rule().matchDate, date + 1);
    EXPECT_EQ(Moves(), moves); // the move is spent at the end
    const int frames = RunTap();
    // Eight steps bring t to 56/60, still within 1; the ninth makes 63/60 and ends the loop.
    EXPECT_EQ(frames, 9); // t grows by 7/60 a frame while it is at most 1
    EXPECT_EQ(Moves(), moves - 1);
    EXPECT_EQ(hitGroups, 1);
    const ISlotContent* content = Slot::HasSlot(c.tapped)->GetCurrentContent();
    ASSERT_NE(content, nullptr);
    if (c.bomb) {
        EXPECT_EQ(content->shortName, c.bomb);
        EXPECT_FALSE(content->destroying());
        if (const IColored* colored = content->colored();
            colored && ItemColorUtils::IsPhysicalColor(colored->color())) {
            EXPECT_EQ(colored->color(), color);
        }
    } else {
        // With no bomb to put in, the tapped chip itself is still in the cell at this moment,
        // already being destroyed.
        EXPECT_EQ(content->shortName, "SimpleChip");
        EXPECT_TRUE(content->destroying());
    }
    ASSERT_TRUE(RunToWait(30.0f));
}

// Shape counts as well as size: five in a column give vB and five in a row hB, while of the two
// groups of four only the L leaves a bomb.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapGroups,
    ::testing::Values(GroupCase{"BlockOfNine", {0, 6}, "ColorBombGray"}, GroupCase{"GroupOfSeven", {4, 4}, "BombGray"},
                      GroupCase{"ColumnOfFive", {8, 2}, "vB"}, GroupCase{"RowOfFive", {4, 8}, "hB"},
                      GroupCase{"LOfFour", {0, 0}, "BombGrayLine"}, GroupCase{"RowOfFour", {3, 0}, nullptr}),
    [](const ::testing::TestParamInfo<GroupCase>& param) { return std::string(param.param.name); });

TEST_F(TapPlayTest, TheCollapsePullsThePlainChipsIntoTheTappedCell) {
    Start(15);
    const engine::Vector3 target = Slot::HasSlot({4, 8})->transform().position();
    ISlotContent* far = Slot::HasSlot({8, 8})->GetCurrentContent();
    const float before = glm::length(far->transform().position() - target);
    Tap({4, 8});
    // After four of the nine frames t is near 28/60, so the chip four columns away must be clearly
    // closer; the lower bound shows it has not jumped to the target.
    RunFrames(4);
    const float during = glm::length(far->transform().position() - target);
    EXPECT_LT(during, before * 0.75f);
    EXPECT_GT(during, 0.0f);
}

TEST_F(TapPlayTest, ALonePieceSpendsNothingAndATapOutsideWaitIsIgnored) {
    Start(15);
    const int moves = Moves();
    Tap({3, 3});
    EXPECT_FALSE(Rule().matching);
    EXPECT_EQ(Rule().GetMode(), PlayingMode::Wait);
    EXPECT_EQ(hitGroups, 0);
    // No frame passes between these taps, so the second meets a running match and is refused; (0,
    // 6) lies in the block of nine, which would have added a second group.
    Tap({4, 8});
    Tap({0, 6}); // the rule is matching now
    RunTap();
    EXPECT_EQ(hitGroups, 1);
    EXPECT_EQ(Moves(), moves - 1);
    EXPECT_FALSE(Slot::HasSlot({0, 6})->GetCurrentContent()->destroying());
}

TEST_F(TapPlayTest, APairOfBombsMixesWithOneMoveAndIsPraisedOnce) {
    Start(16);
    const int moves = Moves();
    Tap({1, 1});
    // A bomb mix spends its move as the tap starts, unlike a colour group, which pays when its
    // collapse ends.
    EXPECT_EQ(Moves(), moves - 1);
    RunTap();
    EXPECT_TRUE(Rule().mixTrick);
    ASSERT_TRUE(RunToWait(30.0f));
    ASSERT_EQ(LevelRule::praises.size(), 1U);
    EXPECT_EQ(LevelRule::praises.front().name, "Mix");
    EXPECT_FALSE(Rule().mixTrick);
    EXPECT_EQ(Moves(), moves - 1);
}

TEST_F(TapPlayTest, ALoneBombGoesOffWithOneMoveAfterTheCounter) {
    Start(16);
    const int moves = Moves();
    const int date = Rule().matchDate;
    // No frame is run from here on, so the checks below see what the routine's first stretch left:
    // the move paid and the bomb being destroyed but still in its cell.
    Tap({6, 1});
    EXPECT_EQ(Moves(), moves - 1);
    EXPECT_EQ(Rule().matchDate, date + 1);
    EXPECT_TRUE(Slot::HasSlot({6, 1})->GetCurrentContent()->destroying());
    EXPECT_EQ(Rule().GetMode(), PlayingMode::Matching);
}

} // namespace
