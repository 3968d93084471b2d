/*
 * Works the tutorial's visible helpers (pointing hand, cell highlight, portrait and speech bubble)
 * directly on a built board, with no script in control. A test emits a helper from the content by
 * its template name, shows it, steps frames and then compares positions, clips and the number of
 * running routines. Autohide is switched off before most of the showings, since a spent move would
 * otherwise take the helper away. Tests that emit a helper in a loop kill it and run a frame
 * before making the next.
 */
#include "engine/runtime/GameObject.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/RectTransform.h"

#include "DialogueFixture.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Slot.h"
#include "match/Features/Dialogue/Character.h"
#include "match/Features/Dialogue/CharacterPose.h"
#include "match/Features/Dialogue/DialogueHelper.h"
#include "match/Features/Dialogue/SlotHighlight.h"
#include "match/Features/Dialogue/SpeechBubble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Tavrik::GameCore::int2;
using LoopingMode = DialogueHelper::LoopingMode;

// A built board (level 1, no script) for the presenters to work on.
class PresentersTest : public DialogueTest {
protected:
    void SetUp() override {
        DialogueTest::SetUp();
        // Without a script no dialogue runs beside the test, so nothing else shows a hand or a
        // bubble or limits the cells.
        Play(LevelWithScript(std::nullopt));
        // The tests start from a board at rest, with its opening falls behind it.
        ASSERT_TRUE(RunToWait(30.0f));
    }

    // What the hand does over `seconds`: each cell it reaches, in order ("J" before a cell it
    // jumped to rather than glided to; the first one is a jump from where the hand was made).
    static std::vector<std::string> Track(DialogueHelper& hand, const std::vector<int2>& cells, float seconds) {
        std::vector<std::string> seen;
        engine::Vector3 last = hand.transform().position();
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            engine::Runtime::Step();
            const engine::Vector3 now = hand.transform().position();
            // A glide covers at most kSpeed times the frame time. Summing the x and y distances
            // makes a diagonal step look about 1.41 times as long, so the factor of 1.5 still
            // counts it as a glide, and only a real jump exceeds it.
            const bool jumped = std::fabs(now.x - last.x) + std::fabs(now.y - last.y) >
                                DialogueHelper::kSpeed * engine::Time::deltaTime() * 1.5f;
            last = now;
            // A cell counts only when the hand's position equals the cell's, so the hand has to
            // land on each stop and not merely pass close by.
            for (std::size_t i = 0; i < cells.size(); ++i)
                if (now == Slot::HasSlot(cells[i])->transform().position()) {
                    const std::string name(1, static_cast<char>('A' + i));
                    // Keeps a cell from being listed again while the hand rests on it. A jump is
                    // stored as "JA", which differs from "A", so a hand still on A one frame after
                    // jumping there would add a plain "A".
                    if (seen.empty() || seen.back() != name)
                        seen.push_back((jumped ? "J" : "") + name);
                }
        }
        return seen;
    }
};

TEST_F(PresentersTest, HandPaths) {
    // The modes differ in how they get back from C: Loop jumps to A, PingPong goes back through B,
    // and Circle glides straight to A along the diagonal.
    const std::vector<int2> cells{{1, 1}, {3, 1}, {3, 3}}; // A, B, C: a corner, so a straight return skips B
    const struct {
        LoopingMode mode;
        std::vector<std::string> path;
    } cases[] = {
        {LoopingMode::Loop, {"JA", "B", "C", "JA", "B", "C", "JA"}},
        {LoopingMode::PingPong, {"JA", "B", "C", "B", "A", "B", "C", "B", "A"}},
        {LoopingMode::Circle, {"JA", "B", "C", "A", "B", "C", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kLoopingModeTable.ToString(c.mode));
        DialogueHelper* hand = Content::Emit<DialogueHelper>("PointingHand");
        ASSERT_NE(hand, nullptr);
        hand->loopingMode = c.mode;
        hand->autohide = false;
        hand->Show(cells);
        // One leg of 1.4 units takes 0.7 s; the diagonal 1.98 units about 1 s.
        const std::vector<std::string> path = Track(*hand, cells, 6.6f);
        // PingPong glides longest: eight legs of 0.7 s make 5.6 s, which fits into the 6.6 s
        // tracked. The other modes may get further than their list, so only the beginning is
        // compared.
        ASSERT_GE(path.size(), c.path.size());
        EXPECT_EQ(std::vector<std::string>(path.begin(), path.begin() + static_cast<long>(c.path.size())), c.path);
        // The old hand has to be gone before the next mode emits its own.
        hand->Kill();
        RunFrames(1);
    }
}

TEST_F(PresentersTest, AHandPointedAtAnObjectTapsJustAboveItUntilTheObjectGoes) {
    engine::GameObject& button = engine::GameObject::Create("Button");
    button.transform().SetPosition({2.0f, -3.0f, 0.0f});
    DialogueHelper* hand = Content::Emit<DialogueHelper>("PointingHand");
    ASSERT_NE(hand, nullptr);
    hand->autohide = false;
    // Gives the hand a cell first, to show that pointing at an object replaces the cells instead
    // of adding to them.
    hand->Show({{2, 2}});
    hand->PointAt(button);
    EXPECT_TRUE(hand->slots.empty());
    RunFrames(7); // hidden for its show delay
    // The hand rests kHover above the button, whose y is -3, and taps downwards from there.
    const float top = -3.0f + DialogueHelper::kHover;
    float lowest = top;
    // Watches 1.5 s of tapping: x must stay on the button and y must not rise above the resting
    // height. The lowest point reached then gives the depth of a tap.
    for (int i = 0; i < 90; ++i) {
        RunFrames(1);
        const engine::Vector3 at = hand->transform().position();
        ASSERT_FLOAT_EQ(at.x, 2.0f);
        ASSERT_LE(at.y, top + 1e-4f);
        lowest = std::min(lowest, at.y);
    }
    EXPECT_NEAR(lowest, top - DialogueHelper::kTapDistance, 1e-3f);
    EXPECT_TRUE(hand->shown());
    // Switching the object off is enough to count as gone; it still exists when the hand lets go
    // of it.
    button.SetActive(false);
    RunFrames(60);
    EXPECT_FALSE(hand->shown());
    EXPECT_EQ(hand->pointTarget.Get(), nullptr);
    hand->Kill();
    RunFrames(1);
}

// With one cell there is no leg to glide along, so every mode has to hold its place instead of
// working out a direction from a distance of zero.
TEST_F(PresentersTest, AHandOnOneCellStaysThere) {
    for (const LoopingMode mode : {LoopingMode::Loop, LoopingMode::PingPong, LoopingMode::Circle}) {
        DialogueHelper* hand = Content::Emit<DialogueHelper>("PointingHand");
        hand->loopingMode = mode;
        hand->autohide = false;
        hand->Show({{2, 2}});
        RunFrames(10);
        const engine::Vector3 at = Slot::HasSlot({2, 2})->transform().position();
        for (int i = 0; i < 60; ++i) {
            RunFrames(1);
            ASSERT_EQ(hand->transform().position(), at) << kLoopingModeTable.ToString(mode);
        }
        EXPECT_TRUE(hand->shown());
        hand->Kill();
        RunFrames(1);
    }
}

TEST_F(PresentersTest, AHandSkipsCellsTheBoardLacksAndHidesWithoutAny) {
    DialogueHelper* hand = Content::Emit<DialogueHelper>("PointingHand");
    hand->autohide = false;
    // Of the three cells only (2, 2) is on the board, so this should behave just like a single
    // cell.
    hand->Show({{50, 50}, {2, 2}, {-1, 0}});
    RunFrames(30);
    EXPECT_EQ(hand->transform().position(), Slot::HasSlot({2, 2})->transform().position());
    EXPECT_TRUE(hand->shown());
    // With no cell left the hand hides, and its routine ends as well instead of idling with
    // nothing to do.
    hand->Show({{50, 50}});
    RunFrames(30);
    EXPECT_FALSE(hand->shown());
    EXPECT_EQ(engine::RoutineScheduler::CountOwnedBy(*hand), 0);
}

TEST_F(PresentersTest, ANewShowRunsOneAnimation) {
    DialogueHelper* hand = Content::Emit<DialogueHelper>("PointingHand");
    hand->autohide = false;
    hand->Show({{1, 1}, {3, 1}});
    RunFrames(20);
    // Hide and the new Show follow each other without a frame between them, so the first animation
    // has to be stopped by these calls and not by its own next step.
    hand->Hide();
    hand->Show({{2, 2}, {2, 4}});
    EXPECT_EQ(engine::RoutineScheduler::CountOwnedBy(*hand), 1);
    // Counts again later, since one routine right after the call does not yet prove that no other
    // starts in the following frames.
    RunFrames(20);
    EXPECT_EQ(engine::RoutineScheduler::CountOwnedBy(*hand), 1);
}

TEST_F(PresentersTest, AHandWithAutohideHidesAfterTheNextMove) {
    DialogueHelper* hand = Content::Emit<DialogueHelper>("PointingHand");
    // Autohide is left as the template sets it; the result shows that it is on.
    hand->Show({{1, 1}, {3, 1}});
    RunFrames(20);
    EXPECT_TRUE(hand->shown());
    SessionInfo::current->BurnMove();
    RunFrames(2);
    EXPECT_FALSE(hand->shown());
    EXPECT_TRUE(hand->slots.empty());
}

TEST_F(PresentersTest, AHighlightHiddenTwicePlaysHideOnce) {
    SlotHighlight* highlight = Content::Emit<SlotHighlight>("SlotHighlight");
    ASSERT_NE(highlight, nullptr);
    highlight->autohide = false;
    // The first part of Show runs as soon as the routine is started, so the state and the cells
    // can be read without a frame. (60, 60) is off the board and is dropped.
    highlight->StartCoroutine(highlight->Show({{1, 1}, {2, 1}, {60, 60}}));
    EXPECT_TRUE(highlight->IsShown());
    EXPECT_EQ(highlight->cells(), (std::vector<int2>{{1, 1}, {2, 1}})) << "cells the board lacks are left out";
    ASSERT_TRUE(RunUntil([highlight] { return !highlight->animator->IsPlaying(); }, 2.0f));
    EXPECT_FLOAT_EQ(highlight->alpha, 1.0f);

    const engine::RoutineHandle first = highlight->StartCoroutine(highlight->Hide(false));
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(highlight->animator->IsPlaying("Hide"));
    ASSERT_TRUE(RunUntil([first] { return !first.IsRunning(); }, 2.0f));
    EXPECT_FALSE(highlight->IsShown());
    EXPECT_TRUE(highlight->cells().empty());
    EXPECT_FLOAT_EQ(highlight->alpha, 0.0f);

    const engine::RoutineHandle second = highlight->StartCoroutine(highlight->Hide(false));
    // The routine ends in its first step, before any frame, because the highlight is already
    // hidden.
    EXPECT_FALSE(second.IsRunning()) << "nothing to hide: no clip, no wait";
    EXPECT_FALSE(highlight->animator->IsPlaying());

    // Two hides at once: the second waits for the first one's clip instead of playing its own.
    highlight->StartCoroutine(highlight->Show({{1, 1}}));
    ASSERT_TRUE(RunUntil([highlight] { return !highlight->animator->IsPlaying(); }, 2.0f));
    const engine::RoutineHandle playing = highlight->StartCoroutine(highlight->Hide(false));
    // Six frames are about 0.1 s, so the second hide arrives while the first one's clip is still
    // playing.
    RunFrames(6);
    const engine::RoutineHandle waiting = highlight->StartCoroutine(highlight->Hide(false));
    EXPECT_TRUE(waiting.IsRunning());
    ASSERT_TRUE(RunUntil([playing] { return !playing.IsRunning(); }, 2.0f));
    // The second hide may notice the end of the clip one frame later than the first. Had it
    // started a clip of its own, it would still be running.
    RunFrames(1);
    EXPECT_FALSE(waiting.IsRunning());
    EXPECT_FALSE(highlight->IsShown());
    EXPECT_FALSE(highlight->animator->IsPlaying());
}

TEST_F(PresentersTest, ANewHighlightShowStopsTheOldAutohide) {
    SlotHighlight* highlight = Content::Emit<SlotHighlight>("SlotHighlight");
    // The first show runs with autohide and so watches for the next move; the second runs without
    // it. Both use the same highlight, so a leftover watcher would act on the new cells.
    highlight->autohide = true;
    highlight->StartCoroutine(highlight->Show({{1, 1}}));
    ASSERT_TRUE(RunUntil([highlight] { return !highlight->animator->IsPlaying(); }, 2.0f));
    highlight->autohide = false;
    highlight->StartCoroutine(highlight->Show({{2, 2}}));
    RunFrames(30);
    SessionInfo::current->BurnMove();
    // One second gives a leftover watcher time to notice the move and play the hide clip.
    RunFrames(60);
    EXPECT_TRUE(highlight->IsShown()) << "the earlier show's autohide must not hide this one";
    EXPECT_EQ(highlight->cells(), (std::vector<int2>{{2, 2}}));
}

TEST_F(PresentersTest, PortraitPosesStartOffAndShowOneAtATime) {
    Character* portrait = Content::Emit<Character>("PortraitChef");
    ASSERT_NE(portrait, nullptr);
    ASSERT_EQ(portrait->poses.size(), 3u);
    for (const auto& pose : portrait->poses)
        EXPECT_FALSE(pose->gameObject().activeSelf());
    portrait->SetPose("Talk");
    ASSERT_TRUE(portrait->currentPose);
    EXPECT_EQ(portrait->currentPose->gameObject().GetName(), "Talk");
    for (const auto& pose : portrait->poses)
        EXPECT_EQ(pose->gameObject().activeSelf(), pose->gameObject().GetName() == "Talk");
    // No pose has this name. The portrait then shows nothing, rather than keeping "Talk" or
    // picking another pose.
    portrait->SetPose("Sleepy");
    EXPECT_FALSE(portrait->currentPose);
    for (const auto& pose : portrait->poses)
        EXPECT_FALSE(pose->gameObject().activeSelf());
}

TEST_F(PresentersTest, TheBubbleArrowFollowsTheSpeakerAndFlipsToItsSide) {
    SpeechBubble* bubble = Content::Emit<SpeechBubble>("SpeechBubble");
    Character* portrait = Content::Emit<Character>("PortraitChef");
    ASSERT_TRUE(bubble && portrait);
    portrait->SetPose("Idle");
    engine::Transform& connector = *portrait->currentPose->bubbleConnector;
    engine::Transform& arrow = bubble->arrow->transform();
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side);
        // The speaker below the arrow's parent, on one side of the arrow.
        const engine::Vector3 parent = arrow.parent()->position();
        // Puts the speaker 3 units to one side and 4 below. A speaker to the right (side -1) must
        // flip the arrow to x scale -1, and one to the left must leave it at 1.
        connector.SetPosition(arrow.position() + engine::Vector3{-side * 3.0f, -4.0f, 0.0f});
        bubble->Say("Hi", portrait);
        EXPECT_TRUE(bubble->arrowShown());
        // The flip is done inside Say; the position and length are checked only after a frame.
        EXPECT_EQ(arrow.localScale().x, side);
        RunFrames(1);
        EXPECT_NEAR(arrow.position().x, connector.position().x, 1e-3f);
        EXPECT_NEAR(arrow.position().y, connector.position().y, 1e-3f);
        // The arrow reaches from its parent to the speaker. Its scale is local, so the world
        // distance is divided by the parent's world scale: a distance of 5 under a parent scaled
        // by 2 needs 2.5.
        const float length = std::hypot(parent.x - connector.position().x, parent.y - connector.position().y) /
                             arrow.parent()->lossyScale().y;
        EXPECT_NEAR(arrow.localScale().y, length, 1e-2f * length);
        EXPECT_FALSE(bubble->clicked);
    }
    // A line without a speaker has to hide the arrow that the line before it left on.
    bubble->Say("Nobody", nullptr);
    EXPECT_FALSE(bubble->arrowShown());
    EXPECT_EQ(bubble->text(), "Nobody");
}

} // namespace
