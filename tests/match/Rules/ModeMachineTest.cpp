#include "engine/EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "board/Features/Dynamite/Dynamite.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Reaction.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/Rules/IReactionProvider.h"
#include "match/SessionAssistant.h"
#include "match/SessionInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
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
        // Generators drop chips only while the scene has an enabled session manager.
        engine::GameObject::Create("Session").AddComponent<SessionAssistant>();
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

    // A session of the level, playing and waiting for a move.
    SessionInfo& StartToWait() {
        auto session = std::make_shared<SessionInfo>(*level);
        session->boosterSelected = true;
        SessionInfo::SetCurrent(session);
        session->rule->Run();
        EXPECT_TRUE(RunToWait(30.0f));
        return *session;
    }

    // The first move the search lists, swapped as the player would; then runs to the next Wait.
    void PlayFirstMove() {
        const std::vector<MatchThreeSwapRule::Move> moves = Rule().FindMoves();
        ASSERT_FALSE(moves.empty());
        const auto side =
            moves.front().to.x > moves.front().from.x ? Tavrik::GameCore::Side::Right : Tavrik::GameCore::Side::Top;
        Rule().SwapByPlayer(*Slot::HasSlot(moves.front().from), side);
        RunFrames(1);
        ASSERT_TRUE(RunToWait(30.0f));
    }

    std::shared_ptr<LevelDesign> level;
    std::vector<PlayingMode> modes;
};

// A reaction added to the session that answers each run from a script: a result, or a throw
// where the script has none. Runs past the script answer `Complete`.
class ScriptedReaction : public IReactionProvider {
public:
    explicit ScriptedReaction(std::vector<std::optional<ReactionResult>> script) : answers(std::move(script)) {}
    engine::Routine GetReactorLogic() override { return Run(this); }
    std::vector<std::optional<ReactionResult>> answers;
    int runs = 0;

private:
    static engine::Routine Run(ScriptedReaction* self) {
        const auto run = static_cast<std::size_t>(self->runs++);
        const std::optional<ReactionResult> answer =
            run < self->answers.size() ? self->answers[run] : std::optional<ReactionResult>(ReactionResult::Complete);
        if (!answer)
            throw std::runtime_error("scripted failure");
        co_yield engine::Yield();
        const ReactionResult result = *answer;
        co_yield engine::Yield(result);
    }
};

TEST_F(ModeMachineTest, OneSwapRunsTheModesToTheNextWait) {
    auto session = std::make_shared<SessionInfo>(*level);
    session->boosterSelected = true;
    SessionInfo::SetCurrent(session);
    session->rule->Run();
    ASSERT_TRUE(RunToWait(30.0f));
    ASSERT_TRUE(session->isPlaying());
    // The pass of the match reactions alone: the move reactions of other pieces (lava,
    // dynamite) are left out, each of them would add a pass.
    std::erase_if(Rule().reactions, [](const std::unique_ptr<Reaction>& reaction) {
        return reaction->GetReactionType() != ReactionType::Match;
    });
    Rule().reactors = LevelRule::Reactor::GenerateRectionList(Rule());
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
    // Each reaction of the session (the ingredients' collector, the rocket stack's cleaner), with
    // nothing to do on this level, takes one pass; the empty list one more.
    std::vector<PlayingMode> tail(Rule().reactions.size() + 1, PlayingMode::Reaction);
    for (const PlayingMode mode :
         {PlayingMode::Shuffle, PlayingMode::TargetChecking, PlayingMode::ResourceChecking, PlayingMode::Wait})
        tail.push_back(mode);
    ASSERT_GE(modes.size(), 4 + tail.size());
    EXPECT_EQ(std::vector<PlayingMode>(modes.end() - static_cast<std::ptrdiff_t>(tail.size()), modes.end()), tail);
    for (std::size_t i = 4; i + tail.size() < modes.size(); ++i)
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

TEST_F(ModeMachineTest, ReactionPassFollowsEachResult) {
    using R = ReactionResult;
    using M = PlayingMode;
    const struct {
        const char* name;
        std::vector<std::optional<R>> script;
        int runs;
        std::vector<M> fromReaction; // the modes raised from the first Reaction to the next Wait
    } cases[] = {
        {"CompleteGoesOnToTheNextReactor",
         {R::Complete},
         1,
         {M::Reaction, M::Reaction, M::Shuffle, M::TargetChecking, M::ResourceChecking, M::Wait}},
        {"GravitySettlesAndDropsTheReactor",
         {R::Gravity},
         1,
         {M::Reaction, M::Gravity, M::Matching, M::Reaction, M::Shuffle, M::TargetChecking, M::ResourceChecking,
          M::Wait}},
        {"GravityAndRepeateRunsItAgainAfterTheBoardSettles",
         {R::GravityAndRepeate, R::Complete},
         2,
         {M::Reaction, M::Gravity, M::Matching, M::Reaction, M::Reaction, M::Shuffle, M::TargetChecking,
          M::ResourceChecking, M::Wait}},
        {"AThrowCountsAsComplete",
         {std::nullopt},
         1,
         {M::Reaction, M::Reaction, M::Shuffle, M::TargetChecking, M::ResourceChecking, M::Wait}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        const int token = engine::Log::Subscribe([&errors](engine::LogType type, const std::string& line) {
            if (type == engine::LogType::Error)
                errors.push_back(line);
        });
        auto reaction = std::make_shared<ScriptedReaction>(c.script);
        SessionInfo& session = StartToWait();
        // Only the scripted reaction runs: the sample level's own (the rocket stack cleaner) is
        // left out, so the pass's modes are the case's alone.
        Rule().reactions.clear();
        session.AddReaction(reaction);
        Rule().reactors = LevelRule::Reactor::GenerateRectionList(Rule());
        modes.clear();
        PlayFirstMove();
        engine::Log::Unsubscribe(token);
        EXPECT_EQ(reaction->runs, c.runs);
        const auto first = std::find(modes.begin(), modes.end(), M::Reaction);
        EXPECT_EQ(std::vector<M>(first, modes.end()), c.fromReaction);
        const bool logged = std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
            return line.find("a reaction failed and counts as complete: scripted failure") != std::string::npos;
        });
        EXPECT_EQ(logged, !c.script.front().has_value());
        TearDown();
        SetUp();
    }
}

// Reactions of the rule's own list that count their runs: one of type `Match` that runs first
// and has nothing to do, one of type `Move`.
class CountedReaction : public Reaction {
public:
    CountedReaction(ReactionType kind, int priority, int& counter) : type(kind), order(priority), runs(counter) {}
    int GetPriority() const override { return order; }
    ReactionType GetReactionType() const override { return type; }
    engine::Routine React() override { return Run(runs); }

private:
    static engine::Routine Run(int& counter) {
        ++counter;
        co_return;
    }
    ReactionType type;
    int order;
    int& runs;
};

TEST_F(ModeMachineTest, MoveReactionsRunOnceAfterAMoveEvenBehindACompletedMatchReaction) {
    int matchRuns = 0;
    int moveRuns = 0;
    SessionInfo& session = StartToWait();
    Rule().reactions.clear();
    Rule().reactions.push_back(std::make_unique<CountedReaction>(ReactionType::Match, -100, matchRuns));
    Rule().reactions.push_back(std::make_unique<CountedReaction>(ReactionType::Move, 0, moveRuns));
    Rule().reactors = LevelRule::Reactor::GenerateRectionList(Rule());
    const int movesBefore = session.GetMovesCount();
    modes.clear();
    PlayFirstMove();
    ASSERT_EQ(session.GetMovesCount(), movesBefore - 1);
    EXPECT_EQ(matchRuns, 1);
    EXPECT_EQ(moveRuns, 1);
    // Two passes of reactors that complete, and the empty list's one.
    EXPECT_EQ(std::count(modes.begin(), modes.end(), PlayingMode::Reaction), 3);

    // A pass without a spent move (as after a booster) runs only the `Match` reaction.
    ASSERT_TRUE(Rule().SetMode(PlayingMode::Matching));
    RunFrames(1);
    ASSERT_TRUE(RunToWait(30.0f));
    EXPECT_EQ(matchRuns, 2);
    EXPECT_EQ(moveRuns, 1);
}

TEST_F(ModeMachineTest, MoveReactionsBehindAMatchReactionRunOnceAfterAMoveThatSpentOne) {
    SessionInfo& session = StartToWait();
    // The registry puts the rocket stack's cleaner (a match reaction) before the dynamite's
    // countdown (a move reaction); the countdown still runs, once, after the move.
    ASSERT_FALSE(Rule().reactions.empty());
    EXPECT_EQ(Rule().reactions.front()->GetReactionType(), ReactionType::Match);
    Dynamite* dynamite = &engine::GameObject::Create("Dynamite").AddComponent<Dynamite>();
    ILiveContent::Add(*dynamite);
    const std::vector<MatchThreeSwapRule::Move> moves = Rule().FindMoves();
    ASSERT_FALSE(moves.empty());
    // A corner cell away from the first move; colourless, so no match takes it.
    Slot* corner = nullptr;
    for (const Tavrik::GameCore::int2 at : {Tavrik::GameCore::int2{0, 0}, Tavrik::GameCore::int2{8, 0}})
        if (at != moves.front().from && at != moves.front().to)
            corner = Slot::HasSlot(at);
    ASSERT_NE(corner, nullptr);
    if (IChip* old = corner->chip())
        old->Hide();
    dynamite->Setup(corner);
    dynamite->SetColor(ItemColor::Uncolored);
    dynamite->SetLayer(5);
    const int movesBefore = session.GetMovesCount();

    PlayFirstMove();

    EXPECT_EQ(session.GetMovesCount(), movesBefore - 1);
    EXPECT_EQ(dynamite->layer(), 4);
}

// The drag from a press on a cell: more than half a cell spacing (world points far from the
// origin cannot hold exactly half of it), within 45 degrees of a side,
// swaps with the neighbour on that side; at exactly 45 degrees the first side in the order
// Right, Top, Left, Bottom takes it.
TEST_F(ModeMachineTest, DragSwapsPastHalfASpacingWithin45Degrees) {
    const float spacing = Project::main ? Project::main->slot_offset : Project::kDefaultSlotOffset;
    const struct {
        const char* name;
        float length;  // in spacings
        float degrees; // from the move's own direction, towards the side after it in the order
        bool swaps;
    } cases[] = {
        {"UnderHalfASpacingDoesNothing", 0.49f, 0.0f, false},
        {"JustOverHalfSwaps", 0.51f, 0.0f, true},
        {"At44DegreesSwaps", 0.6f, 44.0f, true},
        {"At45DegreesTheFirstSideWins", 0.6f, 45.0f, true},
        {"At46DegreesTheOtherSideTakesIt", 0.6f, 46.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionInfo& session = StartToWait();
        const std::vector<MatchThreeSwapRule::Move> moves = Rule().FindMoves();
        ASSERT_FALSE(moves.empty());
        const MatchThreeSwapRule::Move& move = moves.front();
        Slot& from = *Slot::HasSlot(move.from);
        Slot& to = *Slot::HasSlot(move.to);
        // Cells are pressed through a ray at the point.
        for (const auto& [at, cell] : Slot::all)
            if (!cell->GetComponent<engine::BoxCollider2D>())
                cell->gameObject().AddComponent<engine::BoxCollider2D>().size = {spacing, spacing};
        // The move's direction, and the side after it (Right -> Top, Top -> Left).
        const bool right = move.to.x > move.from.x;
        const engine::Vector2 along = right ? engine::Vector2{1.0f, 0.0f} : engine::Vector2{0.0f, 1.0f};
        const engine::Vector2 next = right ? engine::Vector2{0.0f, 1.0f} : engine::Vector2{-1.0f, 0.0f};
        const float radians = c.degrees * 3.14159265f / 180.0f;
        const engine::Vector3 centre = from.transform().position();
        const engine::Vector2 start{centre.x, centre.y};
        const engine::Vector2 end =
            start + (along * std::cos(radians) + next * std::sin(radians)) * (c.length * spacing);
        const int movesBefore = session.GetMovesCount();
        Rule().Control(true, true, false, start);
        Rule().Control(false, true, false, end);
        EXPECT_EQ(Rule().pressedSlot.Get() == nullptr, c.length > 0.5f);
        RunFrames(1);
        ASSERT_TRUE(RunToWait(30.0f));
        const bool swapped = session.GetMovesCount() == movesBefore - 1 && MatchThreeSwapRule::lastSwaped.size() == 2 &&
                             MatchThreeSwapRule::lastSwaped[0].Get() == &from &&
                             MatchThreeSwapRule::lastSwaped[1].Get() == &to;
        EXPECT_EQ(swapped, c.swaps);
        MatchThreeSwapRule::lastSwaped.clear();
        TearDown();
        SetUp();
    }
}

TEST_F(ModeMachineTest, MatchingRaisesTheCounterOnlyForAKeptSolution) {
    StartToWait();
    // A piece off the board stands on no cell of the board, so its solution is not kept.
    MatchThreeSwapRule::Solution stray;
    stray.contents.emplace_back(Content::Emit<ISlotContent>("SimpleChip"));
    stray.count = stray.potential = 1;
    const int before = Rule().matchDate;
    {
        engine::Routine matching = Rule().MatchSolutions({stray});
        while (matching.MoveNext()) {
        }
    }
    EXPECT_EQ(Rule().matchDate, before);
    // One piece of the board is kept and hit.
    MatchThreeSwapRule::Solution kept;
    ISlotContent* chip = Slot::allActive.begin()->second->chip();
    kept.contents.emplace_back(chip);
    kept.count = kept.potential = 1;
    engine::Routine matching = Rule().MatchSolutions({kept});
    matching.MoveNext();
    EXPECT_EQ(Rule().matchDate, before + 1);
    EXPECT_TRUE(chip->destroying());
}

// A `Move` reaction of the board that counts its runs and answers `result`.
class CountedMoveReaction : public Reaction {
public:
    explicit CountedMoveReaction(ReactionResult answer) : result(answer) {}
    int GetPriority() const override { return 0; }
    ReactionType GetReactionType() const override { return ReactionType::Move; }
    engine::Routine React() override { return Run(this); }
    ReactionResult result;
    int runs = 0;

private:
    static engine::Routine Run(CountedMoveReaction* self) {
        ++self->runs;
        const ReactionResult answer = self->result;
        co_yield engine::Yield(answer);
    }
};

TEST_F(ModeMachineTest, MoveReactionsBehindAGravityResultStillRunOncePerMove) {
    StartToWait();
    // Two move reactions: the first sends the board to Gravity, so the second runs in a later pass.
    auto first = std::make_unique<CountedMoveReaction>(ReactionResult::Gravity);
    auto second = std::make_unique<CountedMoveReaction>(ReactionResult::Complete);
    CountedMoveReaction& sendsGravity = *first;
    CountedMoveReaction& completes = *second;
    Rule().reactions.clear();
    Rule().reactions.push_back(std::move(first));
    Rule().reactions.push_back(std::move(second));
    Rule().reactors = LevelRule::Reactor::GenerateRectionList(Rule());
    PlayFirstMove();
    EXPECT_EQ(sendsGravity.runs, 1);
    EXPECT_EQ(completes.runs, 1);
    PlayFirstMove();
    EXPECT_EQ(sendsGravity.runs, 2);
    EXPECT_EQ(completes.runs, 2);
}

} // namespace
