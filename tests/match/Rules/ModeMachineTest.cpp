#include "engine/EngineFixture.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/SessionInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Level 2 of the sample levels played by the swap rule on the scene's real templates, without
// pages, camera or input: the mode machine alone.
class ModeMachineTest : public EngineTest {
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
             {"Slot", "SimpleChip", "Generator", "Wall", "FieldBackground", "MatchThreeSwapRule", "Goals/ChipGoal"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        const std::optional<std::string> text = engine::Resources::LoadText("Levels/level_00000002");
        ASSERT_TRUE(text.has_value());
        level = LevelDesign::Read(*text, "level 2");
        level->goals.front()->Item("count").Float = 1000; // never met here
        Project::onPlayingModeChanged.Add([this](PlayingMode mode) { modes.push_back(mode); });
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

    MatchThreeSwapRule& Rule() { return dynamic_cast<MatchThreeSwapRule&>(*SessionInfo::current->rule); }

    // Runs frames until the rule waits for a move (at most `seconds` of game time).
    bool RunToWait(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (Rule().GetMode() == PlayingMode::Wait && !Rule().swaping)
                return true;
            RunFrames(1);
        }
        return false;
    }

    std::shared_ptr<LevelDesign> level;
    std::vector<PlayingMode> modes;
};

TEST_F(ModeMachineTest, OneSwapRunsTheModesToTheNextWait) {
    auto session = std::make_shared<SessionInfo>(*level);
    session->boosterSelected = true;
    SessionInfo::SetCurrent(session);
    session->rule->Run();
    ASSERT_TRUE(RunToWait(30.0f));
    ASSERT_TRUE(session->isPlaying());
    modes.clear();

    const std::vector<MatchThreeSwapRule::Move> moves = Rule().FindMoves();
    ASSERT_FALSE(moves.empty());
    Slot* from = Slot::HasSlot(moves.front().from);
    const auto side =
        moves.front().to.x > moves.front().from.x ? Tavrik::GameCore::Side::Right : Tavrik::GameCore::Side::Top;
    const int movesBefore = session->GetMovesCount();
    Rule().SwapByPlayer(*from, side);
    RunFrames(1);
    ASSERT_TRUE(RunToWait(30.0f));

    EXPECT_EQ(session->GetMovesCount(), movesBefore - 1);
    EXPECT_EQ(session->swapEvent, 1);
    // The move is announced twice, then gravity and matching alternate while cascades last,
    // and the last match pass leads through the checks back to Wait.
    ASSERT_GE(modes.size(), 9u);
    const std::vector<PlayingMode> head{PlayingMode::Matching, PlayingMode::Matching, PlayingMode::Gravity,
                                        PlayingMode::Matching};
    EXPECT_EQ(std::vector<PlayingMode>(modes.begin(), modes.begin() + 4), head);
    // The match reactions (the rocket stack's cleaner) take one pass, the empty list one more.
    const std::vector<PlayingMode> tail{PlayingMode::Reaction,         PlayingMode::Reaction,
                                        PlayingMode::Shuffle,          PlayingMode::TargetChecking,
                                        PlayingMode::ResourceChecking, PlayingMode::Wait};
    EXPECT_EQ(std::vector<PlayingMode>(modes.end() - 6, modes.end()), tail);
    for (std::size_t i = 4; i + 6 < modes.size(); ++i)
        EXPECT_TRUE(modes[i] == PlayingMode::Gravity || modes[i] == PlayingMode::Matching) << i;
}

TEST_F(ModeMachineTest, ARefusedSwapSpendsNoMoveAndStaysInWait) {
    auto session = std::make_shared<SessionInfo>(*level);
    session->boosterSelected = true;
    SessionInfo::SetCurrent(session);
    session->rule->Run();
    ASSERT_TRUE(RunToWait(30.0f));
    modes.clear();
    // A pair of neighbours whose exchange makes no match.
    const std::vector<MatchThreeSwapRule::Move> moves = Rule().FindMoves();
    for (const auto& [at, ref] : Slot::allActive) {
        Slot* cell = ref.Get();
        Slot* right = cell ? cell->Item(Tavrik::GameCore::Side::Right) : nullptr;
        if (!right || !cell->chip() || !right->chip())
            continue;
        bool listed = false;
        for (const auto& move : moves)
            listed = listed || (move.from == at && move.to == right->position);
        if (listed)
            continue;
        const int movesBefore = session->GetMovesCount();
        Rule().SwapByPlayer(*cell, Tavrik::GameCore::Side::Right);
        RunFrames(1);
        ASSERT_TRUE(RunToWait(5.0f));
        EXPECT_EQ(session->GetMovesCount(), movesBefore);
        EXPECT_TRUE(modes.empty());
        EXPECT_EQ(cell->chip()->transform().localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
        return;
    }
    FAIL() << "no refused pair on the board";
}

} // namespace
