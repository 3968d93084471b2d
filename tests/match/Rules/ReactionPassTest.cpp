// The reaction pass after a move: a `Match` reaction that ends the first pass does not take the
// move's `Move` reactions with it. Played on level 2 with the game's templates, growing ice.

#include "engine/EngineFixture.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "board/Features/Ice/Ice.h"
#include "board/Features/Ice/IceReaction.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Reaction.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/SessionAssistant.h"
#include "match/SessionInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Counts its runs; answers `Complete`.
class CountingReaction : public Reaction {
public:
    CountingReaction(int order, ReactionType kind, int& counter) : priority(order), type(kind), runs(counter) {}
    int GetPriority() const override { return priority; }
    ReactionType GetReactionType() const override { return type; }
    engine::Routine React() override { return Run(runs); }

private:
    // The counter is the test's own variable, taken by reference, so the coroutine needs nothing
    // from the reaction object while it is suspended. The count goes up before the yield, so a run
    // that begins but does not finish is counted too.
    static engine::Routine Run(int& counter) {
        counter += 1;
        co_yield engine::Yield();
    }
    int priority;
    ReactionType type;
    int& runs;
};

class ReactionPassTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Prefabs and level texts are read from the directory this variable names. If it is not
        // set, the fatal assertion ends SetUp and the test body is skipped, but TearDown still
        // runs.
        const char* assets = std::getenv("BISTRO_ASSETS");
        ASSERT_NE(assets, nullptr);
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        // The object is built detached and joins the scene once its template list is filled, so
        // whatever wakes on joining finds the list complete.
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name : {"Slot", "SimpleChip", "Generator", "Wall", "FieldBackground", "MatchThreeSwapRule",
                                 "Goals/ChipGoal", "Ice", "IceMesh"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        engine::GameObject::Create("Session").AddComponent<SessionAssistant>();
        const std::optional<std::string> text = engine::Resources::LoadText("Levels/level_00000002");
        ASSERT_TRUE(text.has_value());
        level = LevelDesign::Read(*text, "level 2");
        level->goals.front()->Item("count").Float = 1000; // never met here
    }
    void TearDown() override {
        // These are statics that outlive the scene, so anything left in them would carry over to
        // the next test in the process. They are emptied while the engine is still up, before the
        // base teardown.
        Project::ClearDelegates();
        // There may be no field here, since SetUp can stop at an assertion before creating one.
        if (FieldAssistant* field = FieldAssistant::main.Get())
            field->RemoveField();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        EngineTest::TearDown();
    }

    // Needs a current session. The cast is to a reference, so a rule of another type throws
    // std::bad_cast instead of giving null.
    MatchThreeSwapRule& Rule() { return dynamic_cast<MatchThreeSwapRule&>(*SessionInfo::current->rule); }

    // Turns seconds into a frame budget at 60 frames a second, so 30 seconds allow up to 1800
    // frames. The state is looked at before each frame, so a board already at rest returns true
    // without running one.
    bool RunToWait(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            // Wait mode alone does not count as rest: a swap still under way keeps the frames
            // running.
            if (Rule().GetMode() == PlayingMode::Wait && !Rule().swaping)
                return true;
            RunFrames(1);
        }
        return false;
    }

    std::shared_ptr<LevelDesign> level;
};

TEST_F(ReactionPassTest, EachMoveReactionRunsOnceAfterAMoveEvenWhenAMatchReactionEndsTheFirstPass) {
    auto session = std::make_shared<SessionInfo>(*level);
    session->boosterSelected = true;
    // The session becomes current before its rule runs, because Rule(), and through it RunToWait,
    // finds the rule through SessionInfo::current.
    SessionInfo::SetCurrent(session);
    session->rule->Run();
    ASSERT_TRUE(RunToWait(30.0f));

    const std::vector<MatchThreeSwapRule::Move> moves = Rule().FindMoves();
    ASSERT_FALSE(moves.empty());
    const MatchThreeSwapRule::Move move = moves.front();
    // Ice in the cell farthest from the move, where its matches cannot break it.
    Slot* farthest = nullptr;
    // Starts below zero so that even a cell at distance 0 can be chosen.
    int distance = -1;
    for (const auto& [at, cell] : Slot::allActive) {
        // The distance to a move is that to its nearer end: a cell 5 from one end and 4 from the
        // other counts as 4. Among equally far cells the first one found stays.
        const int d = std::min(at.FourSideDistanceTo(move.from), at.FourSideDistanceTo(move.to));
        if (cell && cell->chip() && d > distance) {
            distance = d;
            farthest = cell.Get();
        }
    }
    ASSERT_NE(farthest, nullptr);
    ASSERT_NE(FieldAssistant::Add<Ice>(farthest, ItemColor::Unknown), nullptr);
    RunFrames(1);

    // A match reaction first (it answers Complete and so ends the first pass), the ice, and a
    // move reaction after the ice (whose Gravity ends the second pass).
    int matchRuns = 0;
    int moveRuns = 0;
    // The rule's own reactions are dropped so that only the three added here can affect the counts
    // and the ice.
    Rule().reactions.clear();
    Rule().reactions.push_back(std::make_unique<CountingReaction>(-100, ReactionType::Match, matchRuns));
    Rule().reactions.push_back(std::make_unique<IceReaction>());
    Rule().reactions.push_back(std::make_unique<CountingReaction>(200, ReactionType::Move, moveRuns));
    // The reactors are generated from the rule, so this comes after all three reactions are in
    // place.
    Rule().reactors = LevelRule::Reactor::GenerateRectionList(Rule());
    const int movesBefore = session->GetMovesCount();

    // Only two sides are told apart, which relies on FindMoves giving moves that go right or up. A
    // move from (2,3) to (3,3) gives Right, one from (2,3) to (2,4) gives Top.
    const auto side = move.to.x > move.from.x ? Tavrik::GameCore::Side::Right : Tavrik::GameCore::Side::Top;
    Rule().SwapByPlayer(*Slot::HasSlot(move.from), side);
    // RunToWait checks before it steps, so without this frame it could take the rest before the
    // swap for the rest after it.
    RunFrames(1);
    ASSERT_TRUE(RunToWait(30.0f));

    EXPECT_EQ(session->GetMovesCount(), movesBefore - 1);
    EXPECT_EQ(matchRuns, 1);
    // Zero would mean the move's reactions were lost with the first pass, and two that a later
    // pass ran them again.
    EXPECT_EQ(moveRuns, 1);
    EXPECT_EQ(ILiveContent::Count<Ice>(), 2u) << "the ice grew by one cell after the move";
}

} // namespace
