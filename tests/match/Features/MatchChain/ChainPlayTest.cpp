/*
 * Plays chains on two sample levels from the first cell to the moment the rule is idle again.
 * Start loads a level and waits for the rule to settle, Draw opens a chain and leaves it open,
 * ReleaseStack plays it, and RunToWait steps frames until the board has settled. Between those
 * steps the tests read the rule's public state, the cells in Slot::all and the static praise list.
 * Because much of that state is static, TearDown has to empty it before the next test.
 */
#include "engine/EngineFixture.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "board/Items/FieldAssistant.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/RealColors.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/Features/MatchChain/MatchChainRule.h"
#include "match/SessionInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using int2 = Tavrik::GameCore::int2;

// The chain sample level with its two preset snakes, played on the scene's real templates
// without pages, camera or input; the chain is drawn by calling the rule.
class ChainPlayTest : public EngineTest {
protected:
    // Needs the BISTRO_ASSETS environment variable to name the asset folder. Both roots are set
    // before the first Prefabs::Find, which looks the templates up below. A failed assertion here
    // makes gtest skip the test body.
    void SetUp() override {
        EngineTest::SetUp();
        const char* assets = std::getenv("BISTRO_ASSETS");
        ASSERT_NE(assets, nullptr);
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        // The registry is filled while its object is still detached, so its list is complete by
        // the time the object joins the scene.
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name : {"Slot", "SimpleChip", "Pearl", "Generator", "FieldBackground", "MatchChainRule",
                                 "Goals/StarsGoal", "ScoreLabel", "ChipCrush"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
    }
    // Statics outlive the fixture, so the field, the lockers, the live content list and the
    // current session are taken down by hand, with the engine's own teardown last.
    void TearDown() override {
        Project::ClearDelegates();
        if (FieldAssistant* field = FieldAssistant::main.Get())
            field->RemoveField();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        EngineTest::TearDown();
    }

    // Returns with the level loaded and the rule idle, ready for Draw. The assertions end only
    // this helper, not the calling test, although the test is still marked as failed.
    void Start(int number) {
        const std::optional<std::string> text = engine::Resources::LoadText(LevelName(number));
        ASSERT_TRUE(text.has_value());
        level = LevelDesign::Read(*text, LevelName(number));
        auto session = std::make_shared<SessionInfo>(*level);
        SessionInfo::SetCurrent(session);
        session->boosterSelected = true;
        Rule().Run();
        ASSERT_TRUE(RunToWait(30.0f));
    }
    // Pads the number with zeros to eight digits: 21 has two digits, so six zeros go in front and
    // the name is "Levels/level_00000021". The number may have at most eight digits, because the
    // subtraction is unsigned.
    static std::string LevelName(int number) {
        std::string digits = std::to_string(number);
        return "Levels/level_" + std::string(8 - digits.size(), '0') + digits;
    }
    // The cast is to a reference, so a level whose rule is of another type throws std::bad_cast
    // here instead of giving a null pointer.
    MatchChainRule& Rule() { return dynamic_cast<MatchChainRule&>(*SessionInfo::current->rule); }
    int Moves() const { return SessionInfo::current->GetMovesCount(); }

    // The mode alone does not show that the rule is idle, since a chain is also drawn during Wait;
    // filling must be off and the stack empty too. The state is tested before each frame, so an
    // idle rule returns without running one. A limit of 30 seconds allows 1800 frames at 60 per
    // second.
    bool RunToWait(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (Rule().GetMode() == PlayingMode::Wait && !Rule().filling && Rule().slot_stack.empty())
                return true;
            RunFrames(1);
        }
        return false;
    }

    // Goes through the same AddSlotToStack for each cell, which skips a cell that does not fit, so
    // tests that depend on the length check slot_stack.size() before they release.
    void Draw(const std::vector<int2>& cells) {
        Rule().StartFillingStack();
        for (const int2& at : cells)
            Rule().AddSlotToStack(Slot::HasSlot(at));
    }

    std::vector<std::string> Praises() const {
        std::vector<std::string> names;
        for (const LevelRule::PlayedPraise& praise : LevelRule::praises)
            names.push_back(praise.name);
        return names;
    }

    std::shared_ptr<LevelDesign> level;
    // Each cell is one straight step from the one before, so a whole snake can be drawn. Both have
    // seven cells, enough for a super match, and the third red cell, (2, 2), holds the pearl.
    const std::vector<int2> redSnake{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 1}, {4, 1}, {4, 0}};
    const std::vector<int2> greenSnake{{0, 6}, {1, 6}, {2, 6}, {3, 6}, {3, 5}, {3, 4}, {4, 4}};
};

// Releasing a single cell still records its length in lastStackSize, but costs no move, raises no
// hit and leaves the mode at Wait.
TEST_F(ChainPlayTest, AChainOfOneIsDroppedWithoutAMove) {
    Start(21);
    const int moves = Moves();
    Draw({redSnake[0]});
    EXPECT_TRUE(Slot::HasSlot(redSnake[0])->isPressed);
    Rule().ReleaseStack();
    RunFrames(1);
    EXPECT_EQ(Moves(), moves);
    EXPECT_EQ(Rule().GetMode(), PlayingMode::Wait);
    EXPECT_EQ(Rule().lastStackSize, 1);
    EXPECT_TRUE(Rule().slot_stack.empty());
    for (const auto& [at, cell] : Slot::all)
        EXPECT_FALSE(cell->isPressed) << at.ToString();
    EXPECT_EQ(Rule().events.onHitSolution, 0);
}

TEST_F(ChainPlayTest, ADrawingThatOutlivesWaitIsDroppedWithoutAMoveOrAHit) {
    Start(21);
    const int moves = Moves();
    const int date = Rule().matchDate;
    Draw({redSnake[0], redSnake[1], redSnake[2]});
    ASSERT_EQ(Rule().slot_stack.size(), 3U);
    // A timer goal that runs out while the player draws checks the targets from `Wait`.
    ASSERT_TRUE(SessionInfo::current->SetMode(PlayingMode::TargetChecking));
    // Cleared just before the release, so the last check sees only what the release and the frame
    // after it log.
    log.Clear();
    Rule().ReleaseStack();
    RunFrames(1);
    EXPECT_EQ(Moves(), moves);
    EXPECT_EQ(Rule().matchDate, date);
    EXPECT_EQ(Rule().lastStackSize, 3);
    EXPECT_TRUE(Rule().slot_stack.empty());
    EXPECT_EQ(Rule().events.onHitSolution, 0);
    // The three pieces must still be there and not on their way out: the chain is let go, not
    // played.
    for (const int2& at : {redSnake[0], redSnake[1], redSnake[2]}) {
        const ISlotContent* content = Slot::HasSlot(at)->GetCurrentContent();
        ASSERT_NE(content, nullptr) << at.ToString();
        EXPECT_FALSE(content->destroying()) << at.ToString();
    }
    for (const auto& [at, cell] : Slot::all)
        EXPECT_FALSE(cell->isPressed) << at.ToString();
    EXPECT_FALSE(log.Contains(LevelRule::kModeRefused));
}

TEST_F(ChainPlayTest, APearlShowsTheChainsColourWhileItIsInTheChain) {
    Start(21);
    const int2 pearlAt = redSnake[2];
    // Gives a fully transparent colour when the piece or its sprite is missing, so a comparison
    // fails with a readable value instead of following a null pointer.
    auto shown = [pearlAt] {
        const ISlotContent* pearl = Slot::HasSlot(pearlAt)->GetCurrentContent();
        const auto* sprite = pearl ? pearl->GetComponent<engine::SpriteRenderer>() : nullptr;
        return sprite ? sprite->color : engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    };
    const engine::Color white = RealColors::Get(ItemColor::Universal);
    const engine::Color red = RealColors::Get(ItemColor::Red);
    ASSERT_EQ(Slot::HasSlot(pearlAt)->color(), ItemColor::Universal);
    EXPECT_EQ(shown(), white);

    // Started on the pearl, the chain has no colour yet; the first red cell gives it one.
    Draw({pearlAt});
    EXPECT_EQ(shown(), white);
    Rule().AddSlotToStack(Slot::HasSlot(redSnake[1]));
    EXPECT_EQ(Rule().stackColor, ItemColor::Red);
    EXPECT_EQ(shown(), red);
    // Stepping back onto the pearl leaves a chain of only the pearl: no colour again.
    Rule().AddSlotToStack(Slot::HasSlot(pearlAt));
    EXPECT_EQ(Rule().stackColor, ItemColor::Universal);
    EXPECT_EQ(shown(), white);

    // Reached from red cells, it turns red at once; stepped back off, it is let go.
    Draw({redSnake[0], redSnake[1], pearlAt});
    EXPECT_EQ(shown(), red);
    EXPECT_EQ(Slot::HasSlot(pearlAt)->color(), ItemColor::Universal); // it still matches every colour
    // A step back is made by adding the cell before the last one: the pearl at index 2 leaves the
    // chain and the red cell at index 1 becomes its end.
    Rule().AddSlotToStack(Slot::HasSlot(redSnake[1]));
    EXPECT_FALSE(Slot::HasSlot(pearlAt)->isPressed);
    EXPECT_EQ(shown(), white);
}

TEST_F(ChainPlayTest, AChainOfFourIsClearedFromItsEndThreeFramesApart) {
    Start(21);
    const int moves = Moves();
    const int date = Rule().matchDate;
    const std::vector<int2> four{redSnake.begin(), redSnake.begin() + 4};
    Draw(four);
    ASSERT_EQ(Rule().slot_stack.size(), 4U);
    EXPECT_EQ(Rule().stackColor, ItemColor::Red); // the pearl took the chain's colour
    Rule().ReleaseStack();
    // The move, the mode, the match date and the hit event change inside ReleaseStack itself; no
    // frame has run yet. The pieces go later, over the following frames.
    EXPECT_EQ(Moves(), moves - 1);
    EXPECT_EQ(Rule().GetMode(), PlayingMode::Matching);
    EXPECT_EQ(Rule().matchDate, date + 1);
    EXPECT_EQ(Rule().events.onHitSolution, 1);
    std::map<int, int> hitFrame; // index in the chain -> frame its piece started going
    // The end of the chain goes first. If index 3 starts on frame 0, then 2, 1 and 0 follow on
    // frames 3, 6 and 9, well within the limit of 20. An empty cell counts as gone as well, and
    // count(i) keeps the first frame seen for each index.
    for (int frame = 0; frame < 20 && hitFrame.size() < 4; ++frame) {
        for (int i = 0; i < 4; ++i) {
            const ISlotContent* content = Slot::HasSlot(four[static_cast<std::size_t>(i)])->GetCurrentContent();
            if (hitFrame.count(i) == 0 && (!content || content->destroying()))
                hitFrame[i] = frame;
        }
        RunFrames(1);
    }
    ASSERT_EQ(hitFrame.size(), 4U);
    EXPECT_EQ(hitFrame[2] - hitFrame[3], 3);
    EXPECT_EQ(hitFrame[1] - hitFrame[2], 3);
    EXPECT_EQ(hitFrame[0] - hitFrame[1], 3);
    // Four cells make a normal chain, which leaves the trick count at 0 and earns no praise.
    EXPECT_EQ(Rule().longLineTrick, 0);
    ASSERT_TRUE(RunToWait(30.0f));
    EXPECT_TRUE(Praises().empty());
}

TEST_F(ChainPlayTest, ASuperMatchClearsTheWholeColourAndPraisesOnce) {
    Start(21);
    Draw(greenSnake);
    ASSERT_EQ(Rule().slot_stack.size(), 7U);
    // Collected before the release, while the pieces still have their colour; afterwards the cells
    // could no longer be found this way. Cells outside the drawn snake are included, and they must
    // be pressed as well.
    std::vector<int2> greens;
    for (const auto& [at, cell] : Slot::all)
        if (cell->color() == ItemColor::Green)
            greens.push_back(at);
    for (const int2& at : greens)
        EXPECT_TRUE(Slot::HasSlot(at)->isPressed) << at.ToString();
    Rule().ReleaseStack();
    EXPECT_EQ(Rule().events.onSuperMatch, 1);
    EXPECT_EQ(Rule().longLineTrick, 1);
    // One frame is enough here: a super match takes its pieces together, unlike the three-frame
    // steps of a normal chain.
    RunFrames(1);
    for (const int2& at : greens) {
        const ISlotContent* content = Slot::HasSlot(at)->GetCurrentContent();
        EXPECT_TRUE(!content || content->destroying()) << at.ToString();
    }
    ASSERT_TRUE(RunToWait(30.0f));
    EXPECT_EQ(Praises(), (std::vector<std::string>{"LongLine1"}));
    EXPECT_FALSE(Rule().praisePending);
}

TEST_F(ChainPlayTest, SuperMatchesInARowRaiseTheDigitUpToThreeAndANormalChainResetsIt) {
    Start(21);
    for (int i = 0; i < 4; ++i) {
        // Stands in for the release of a super match, so four in a row need no four boards. The
        // count goes 1, 2, 3, 4, while the digit in the praise stops at 3.
        Rule().longLineTrick += 1; // as each super match's release does
        Rule().praisePending = true;
        Rule().StartCoroutine(Rule().SessionModes(PlayingMode::Wait));
        RunFrames(1);
        // A second Wait after the same release pays nothing.
        Rule().StartCoroutine(Rule().SessionModes(PlayingMode::Wait));
        RunFrames(1);
    }
    EXPECT_EQ(Praises(), (std::vector<std::string>{"LongLine1", "LongLine2", "LongLine3", "LongLine3"}));
    // A chain of two is a real move but a normal one, so it brings the count back to 0 and adds
    // nothing to the four praises.
    Draw({redSnake[0], redSnake[1]});
    Rule().ReleaseStack();
    ASSERT_TRUE(RunToWait(30.0f));
    EXPECT_EQ(Rule().longLineTrick, 0);
    EXPECT_EQ(Praises().size(), 4U);
}

TEST_F(ChainPlayTest, AStoredTrickRaisesOnlyTheNextDigit) {
    Start(22);
    // This level begins with a count of 2, so one super match on the seven red cells raises it to
    // 3 and the praise is LongLine3 at once.
    EXPECT_EQ(Rule().longLineTrick, 2);
    EXPECT_TRUE(Praises().empty()); // no praise at the first Wait
    Draw(redSnake);
    Rule().ReleaseStack();
    ASSERT_TRUE(RunToWait(30.0f));
    EXPECT_EQ(Praises(), (std::vector<std::string>{"LongLine3"}));
}

TEST_F(ChainPlayTest, WithoutMovesTheReleasedChainStaysAsDrawn) {
    Start(21);
    level.reset();
    SessionInfo::current->design()->movesCount = 0;
    Draw({redSnake[0], redSnake[1]});
    Rule().ReleaseStack();
    // RunToWait would not succeed here, because the stack keeps its two cells; a single frame
    // shows that nothing starts.
    RunFrames(1);
    EXPECT_FALSE(Rule().filling);
    EXPECT_EQ(Rule().slot_stack.size(), 2U);
    EXPECT_EQ(Rule().events.onHitSolution, 0);
}

} // namespace
