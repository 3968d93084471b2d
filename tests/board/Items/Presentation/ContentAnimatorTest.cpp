/*
 * Checks how logical names such as "Landing" turn into motion on two kinds of piece: one with a
 * clip player, where a name is mapped to a clip, and one with a skeleton, where certain names
 * drive track 0. The tests ask for a name, let simulated time run, and compare current_clip,
 * IsPlaying and the wait predicates with the lengths given in the shared library text. What
 * happens depends on how far a clip has run when the next call comes, so the order of Play,
 * Complete and RunFor calls matters.
 */
#include "board/Items/Presentation/ContentAnimator.h"

#include "engine/EngineFixture.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "Loop1" runs x from 0 to 1 over a one-second loop; "Once" plays 0.3 s once. The skeleton has
// the four skeletal animations.
constexpr const char* kLibrary = R"({
  "clips": {
    "Loop1": {"wrap": "Loop", "length": 1,
              "curves": [{"type": "Transform", "property": "localPosition.x", "interpolation": "linear",
                          "keys": [[0, 0], [1, 1]]}]},
    "Once": {"wrap": "Once", "length": 0.3,
             "curves": [{"type": "Transform", "property": "localPosition.y", "keys": [[0, 0], [0.3, 1]]}]}
  },
  "skeletons": {"TestChip": {"animations": {"Awake": 0.5, "Idle": 1.2, "Landing": 0.35, "Destroying": 0.6}}}
})";

// SetUp loads the library before any piece is made, since pieces refer to their clips and
// skeletons by name.
class ContentAnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AnimationLibrary::LoadText(kLibrary, "test.json");
    }

    // A piece with a clip player (playing its default by itself if it were enabled) and the
    // animator mapping the logical names.
    ContentAnimator& MakeClipPiece() {
        engine::GameObject& go = engine::GameObject::Create("Chip");
        // Inactive while it is put together, so the components wake at SetActive(true) with the
        // default clip and the name map already filled in.
        go.SetActive(false);
        auto& player = go.AddComponent<engine::Animation>();
        player.clip = "Loop1";
        auto& animator = go.AddComponent<ContentAnimator>();
        // "Empty" is mapped to an empty clip name, which must behave just like a name that is
        // missing from the map.
        animator.clips = {{"Flashing", "Loop1"}, {"Destroying", "Once"}, {"Empty", ""}};
        go.SetActive(true);
        return animator;
    }

    // A skeletal piece: the skeleton sits on a child; every name is listed with a clip.
    ContentAnimator& MakeSkeletalPiece() {
        engine::GameObject& go = engine::GameObject::Create("Chip");
        go.SetActive(false);
        // The child is made under an inactive parent, so the skeleton also waits for
        // SetActive(true), by which time its asset name is set.
        engine::GameObject& body = engine::GameObject::Create("Body", go.transform());
        body.AddComponent<engine::SkeletonAnimation>().skeletonDataAsset = "TestChip";
        auto& animator = go.AddComponent<ContentAnimator>();
        animator.clips = {
            {"Awake", "Once"}, {"Idle", "Once"}, {"Landing", "Once"}, {"Destroying", "Once"}, {"Flashing", "Loop1"}};
        go.SetActive(true);
        return animator;
    }

    // The current entry changes when a queued animation takes over, so tests that let time pass
    // fetch it again for each check.
    static engine::TrackEntryPtr Track0(ContentAnimator& animator) {
        return animator.skeleton.Get()->state().GetCurrent(0);
    }
};

TEST_F(ContentAnimatorTest, TheClipPlayerIsDisabledWhenMadeAndPlaysOnlyMappedNames) {
    ContentAnimator& animator = MakeClipPiece();
    engine::Animation& player = *animator.anim.Get();
    EXPECT_FALSE(player.enabled());
    EXPECT_NE(player.GetState("Loop1"), nullptr); // registered under the clip's own name
    RunFrames(3);
    EXPECT_EQ(player.GetState("Loop1")->time(), 0.0f); // the disabled player does not move by itself

    for (const char* unknown : {"Jump", "Empty"}) {
        SCOPED_TRACE(unknown);
        animator.Play(unknown);
        EXPECT_FALSE(animator.current_clip.has_value());
        EXPECT_FALSE(animator.IsPlaying(unknown));
        // The wait is over before it starts, so a coroutine yielding on an unmapped name goes on
        // instead of hanging.
        EXPECT_FALSE(animator.PlayAndWait(unknown).predicate());
    }
    EXPECT_FALSE(player.enabled());

    // Playing a mapped name is what switches the player on. The predicate stays true while the
    // clip runs; 0.35 s outlasts the 0.3 s clip and turns it false.
    engine::WaitWhile destroying = animator.PlayAndWait("Destroying");
    EXPECT_TRUE(player.enabled());
    EXPECT_EQ(animator.current_clip, "Destroying");
    EXPECT_TRUE(animator.IsPlaying("Destroying"));
    EXPECT_TRUE(destroying.predicate());
    RunFor(0.35f);
    EXPECT_FALSE(destroying.predicate());
    EXPECT_FALSE(animator.IsPlaying());
}

TEST_F(ContentAnimatorTest, SkeletalLandingAndAwakeQueueALoopingIdle) {
    struct Case {
        const char* name;
        bool loops;
        bool idleQueued;
    };
    // Idle follows only the two entrances. Idle itself loops and needs no successor, and
    // "Destroying" ends with nothing queued behind it.
    const Case cases[] = {
        {"Landing", false, true}, {"Awake", false, true}, {"Idle", true, false}, {"Destroying", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentAnimator& animator = MakeSkeletalPiece();
        animator.Play(c.name);
        const engine::TrackEntryPtr entry = Track0(animator);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->animationName(), c.name);
        EXPECT_EQ(entry->loop, c.loops);
        // An ASSERT, because next() is dereferenced below when Idle is expected to be queued.
        ASSERT_EQ(entry->next() != nullptr, c.idleQueued);
        if (c.idleQueued) {
            EXPECT_EQ(entry->next()->animationName(), "Idle");
            EXPECT_TRUE(entry->next()->loop);
        }
        EXPECT_FALSE(animator.anim.Get()); // nothing plays clips on this piece
    }
}

TEST_F(ContentAnimatorTest, SkeletalLandingPlaysOnceThenIdleLoopsAndTheWaitEnds) {
    ContentAnimator& animator = MakeSkeletalPiece();
    animator.Play("Idle");
    animator.Play("Flashing"); // listed, but not a skeletal name: the skeleton keeps its Idle
    EXPECT_EQ(Track0(animator)->animationName(), "Idle");

    engine::WaitWhile landing = animator.PlayAndWait("Landing");
    EXPECT_TRUE(landing.predicate());
    // Landing lasts 0.35 s. At 0.3 s it still holds the track; at 0.4 s the queued Idle has
    // replaced it and the wait ends, although the skeleton goes on moving.
    RunFor(0.3f);
    EXPECT_EQ(Track0(animator)->animationName(), "Landing");
    EXPECT_TRUE(landing.predicate());
    RunFor(0.1f);
    EXPECT_EQ(Track0(animator)->animationName(), "Idle");
    EXPECT_TRUE(Track0(animator)->loop);
    EXPECT_FALSE(landing.predicate());
    RunFor(2.5f); // Idle loops on: still the current entry after two cycles
    EXPECT_EQ(Track0(animator)->animationName(), "Idle");
}

// A looping clip is completed at its cycle start: at once when it is within 0.1 s of it,
// otherwise when the next cycle begins. It stops one frame after the rewind.
TEST_F(ContentAnimatorTest, CompleteFinishesTheLoopAtItsCycleStart) {
    {
        SCOPED_TRACE("0.05 s into the cycle");
        ContentAnimator& animator = MakeClipPiece();
        animator.Play("Flashing");
        // Three frames of 1/60 s make 0.05 s, inside the 0.1 s window, so Complete rewinds at
        // once. IsPlaying stays true until the next frame does the stopping.
        RunFrames(3);
        engine::AnimationState& state = *animator.anim.Get()->GetState("Loop1");
        ASSERT_NEAR(state.time(), 0.05f, 1e-4f);
        animator.Complete("Flashing");
        EXPECT_EQ(state.time(), 0.0f);
        EXPECT_TRUE(animator.IsPlaying("Flashing"));
        RunFrames(1);
        EXPECT_FALSE(animator.IsPlaying("Flashing"));
        EXPECT_FALSE(animator.current_clip.has_value());
    }
    {
        SCOPED_TRACE("0.5 s into a 1 s cycle");
        ContentAnimator& animator = MakeClipPiece();
        animator.Play("Flashing");
        // Thirty frames put the loop at 0.5 s, too far from its start to be cut short, so Complete
        // lets it run. The two waits below take it to 0.95 s and then to 1.05 s, past the
        // boundary.
        RunFrames(30);
        animator.Complete("Flashing");
        RunFor(0.45f); // 0.95 s: the cycle is not over
        engine::AnimationState& state = *animator.anim.Get()->GetState("Loop1");
        EXPECT_TRUE(animator.IsPlaying("Flashing"));
        EXPECT_GT(state.time(), 0.9f);
        EXPECT_EQ(animator.current_clip, "Flashing");
        RunFor(0.1f); // past 1 s: rewound, then stopped
        EXPECT_FALSE(animator.IsPlaying("Flashing"));
        EXPECT_FALSE(animator.current_clip.has_value());
    }
    {
        SCOPED_TRACE("another clip takes over before the cycle ends");
        ContentAnimator& animator = MakeClipPiece();
        animator.Play("Flashing");
        RunFrames(30);
        animator.Complete("Flashing");
        // The pending completion must still finish the loop and leave x at its first key, but it
        // must not clear current_clip, which by now belongs to the new clip.
        animator.Play("Destroying");
        RunFrames(2);
        EXPECT_FALSE(animator.IsPlaying("Flashing"));
        EXPECT_EQ(animator.transform().localPosition().x, 0.0f); // the loop's cycle-start look
        EXPECT_EQ(animator.current_clip, "Destroying");
    }
}

TEST_F(ContentAnimatorTest, CompleteAndPlayWaitsUntilNothingPlays) {
    ContentAnimator& animator = MakeClipPiece();
    animator.Play("Destroying");
    // The clip behind "Destroying" takes 0.3 s, so the request is still waiting at 0.2 s and has
    // been carried out by 0.4 s.
    animator.CompleteAndPlay("Flashing");
    EXPECT_FALSE(animator.IsPlaying("Flashing"));
    RunFor(0.2f);
    EXPECT_FALSE(animator.IsPlaying("Flashing"));
    RunFor(0.2f);
    EXPECT_TRUE(animator.IsPlaying("Flashing"));
}

TEST_F(ContentAnimatorTest, IgnoreTimeScaleRunsTheCurrentClipWhileTheGameIsPaused) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        ContentAnimator& animator = MakeClipPiece();
        animator.ignoreTimeScale = ignore;
        animator.Play("Flashing");
        // Scaled time stands still for 30 frames, or 0.5 s of real time, so the clip stays at 0
        // unless ignoreTimeScale is set. The scale returns to 1 before the checks, so the next
        // pass starts unpaused.
        engine::Time::SetTimeScale(0.0f);
        RunFrames(30);
        engine::Time::SetTimeScale(1.0f);
        const float time = animator.anim.Get()->GetState("Loop1")->time();
        EXPECT_NEAR(time, ignore ? 0.5f : 0.0f, 1e-3f);
        EXPECT_NEAR(animator.transform().localPosition().x, time, 1e-3f); // sampled as it moved
    }
}

} // namespace
