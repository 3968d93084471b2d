/*
 * Checks how SkeletonAnimationState runs animations on tracks, and how the SkeletonAnimation
 * component drives such a state from the game clock. Most tests use the state alone, made from the
 * "Chip" data that SetUp loads, and step it with Update by exact amounts. SetAnimation starts an
 * entry at once and AddAnimation queues one behind the last; both return the entry, whose delay
 * and trackTime the tests read. The fixture's listeners write state events into one list, so tests
 * compare their order as well as their number. The last two tests go through a GameObject and
 * RunFrames instead.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/AnimationLibrary.h"
#include "engine/runtime/GameObject.h"

#include "tests/engine/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Animation lengths are in seconds. They are exact in binary, as are most steps used below, which
// is why several times can be compared without a tolerance.
constexpr const char* kSkeletons = R"({"skeletons": {
  "Chip": {"animations": {"Awake": 0.5, "Idle": 1.0, "Landing": 0.25, "Destroying": 0.5},
           "skins": ["default", "Blue", "Pink"]}
}})";

class SkeletonAnimationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(AnimationLibrary::LoadText(kSkeletons, "skeletons.json"), 0);
        state = std::make_unique<SkeletonAnimationState>(AnimationLibrary::FindSkeleton("Chip"));
        // Every state-level event, as "<Event> <animation>".
        state->Start.Add([this](TrackEntry& e) { events.push_back("Start " + e.animationName()); });
        state->Interrupt.Add([this](TrackEntry& e) { events.push_back("Interrupt " + e.animationName()); });
        state->End.Add([this](TrackEntry& e) { events.push_back("End " + e.animationName()); });
        state->Complete.Add([this](TrackEntry& e) { events.push_back("Complete " + e.animationName()); });
        state->Dispose.Add([this](TrackEntry& e) { events.push_back("Dispose " + e.animationName()); });
    }

    std::unique_ptr<SkeletonAnimationState> state;
    // In order of arrival. Tests clear it to leave out events from their own preparation.
    std::vector<std::string> events;
};

TEST_F(SkeletonAnimationTest, AQueuedLoopFollowsAnAnimationThatEnds) {
    TrackEntryPtr landing = state->SetAnimation(0, "Landing", false);
    ASSERT_NE(landing, nullptr);
    // A delay of 0 means "when the entry before ends" and is worked out while queuing, so the
    // entry holds 0.25 from then on.
    TrackEntryPtr idle = state->AddAnimation(0, "Idle", true, 0.0f);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->delay, 0.25f); // the end of Landing
    EXPECT_EQ(events, (std::vector<std::string>{"Start Landing"}));
    EXPECT_EQ(landing->next(), idle);

    state->Update(0.125f);
    EXPECT_FALSE(landing->IsComplete());
    EXPECT_EQ(state->GetCurrent(0), landing);
    // Landing reaches 0.375, which is 0.125 beyond its end. That rest is given to Idle within the
    // same Update, so a large step loses no time between queued entries.
    state->Update(0.25f); // Landing ends at 0.25; Idle has played 0.125 of the step
    EXPECT_TRUE(landing->IsComplete());
    EXPECT_EQ(state->GetCurrent(0), idle);
    EXPECT_EQ(idle->trackTime, 0.125f);
    EXPECT_EQ(events, (std::vector<std::string>{"Start Landing", "Complete Landing", "Interrupt Landing", "End Landing",
                                                "Start Idle"}));
    events.clear();
    // Idle goes from 0.125 to 2.125 and passes 1 and 2, so it completes twice in one step.
    // animationTime wraps to 0.125, while trackTime keeps growing.
    state->Update(2.0f); // a loop completes at the end of every cycle
    EXPECT_EQ(events, (std::vector<std::string>{"Complete Idle", "Complete Idle"}));
    EXPECT_TRUE(idle->IsComplete());
    EXPECT_NEAR(idle->animationTime(), 0.125f, 1e-6f);
}

// A delay of zero or less counts back from the end of the entry before: 0.5 - 0.25 = 0.25. For a
// loop that end is the next cycle's, so 1.25 s played gives 2.0. A positive delay is used as it
// is.
TEST_F(SkeletonAnimationTest, DelaysCountFromTheEntryBefore) {
    struct Case {
        const char* label;
        bool firstLoops;
        float playedBefore; // of the first entry when the second is queued
        float delay;
        float startsAt; // first entry's track time
    };
    const Case cases[] = {
        {"after a one-shot: at its end", false, 0.0f, 0.0f, 0.5f},
        {"after a one-shot, with a negative delay: that much earlier", false, 0.0f, -0.25f, 0.25f},
        {"after a loop: at the end of its cycle", true, 0.75f, 0.0f, 1.0f},
        {"after a loop in its second cycle", true, 1.25f, 0.0f, 2.0f},
        {"a positive delay counts from the start", false, 0.0f, 0.125f, 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A state for each row, so no track time carries over. Track 1 is used while track 0 stays
        // empty.
        SkeletonAnimationState s(AnimationLibrary::FindSkeleton("Chip"));
        TrackEntryPtr first = s.SetAnimation(1, c.firstLoops ? "Idle" : "Awake", c.firstLoops);
        s.Update(c.playedBefore);
        TrackEntryPtr second = s.AddAnimation(1, "Destroying", false, c.delay);
        EXPECT_NEAR(second->delay, c.startsAt, 1e-6f);
        // Stops 0.01 s short of the start, then steps 0.02 s across it. In the third row that is
        // 0.24 s after the 0.75 s already played, then on to 1.01.
        s.Update(c.startsAt - c.playedBefore - 0.01f);
        EXPECT_EQ(s.GetCurrent(1), first);
        s.Update(0.02f);
        EXPECT_EQ(s.GetCurrent(1), second);
        EXPECT_EQ(second->trackIndex(), 1);
    }
}

// With nothing before it the entry becomes current at once, but its trackTime stays 0 until the
// delay is used up: 0.375 + 0.25 - 0.5 = 0.125.
TEST_F(SkeletonAnimationTest, AnEntryOnAnEmptyTrackWaitsOutItsDelay) {
    TrackEntryPtr awake = state->AddAnimation(0, "Awake", false, 0.5f);
    EXPECT_EQ(state->GetCurrent(0), awake);
    state->Update(0.375f);
    EXPECT_EQ(awake->trackTime, 0.0f);
    state->Update(0.25f);
    EXPECT_EQ(awake->trackTime, 0.125f);
}

TEST_F(SkeletonAnimationTest, SetAnimationReplacesAndDropsTheQueue) {
    TrackEntryPtr idle = state->SetAnimation(0, "Idle", true);
    std::vector<std::string> order;
    idle->End.Add([&](TrackEntry&) { order.push_back("entry End"); });
    state->End.Add([&](TrackEntry&) { order.push_back("state End"); });
    state->AddAnimation(0, "Landing", false, 0.0f);
    state->AddAnimation(0, "Awake", false, 0.0f);
    events.clear();
    // Queued entries that never started are disposed of without Start or End, and before the
    // running entry is interrupted. The new entry starts last.
    TrackEntryPtr destroying = state->SetAnimation(0, "Destroying", false);
    EXPECT_EQ(events, (std::vector<std::string>{"Dispose Landing", "Dispose Awake", "Interrupt Idle", "End Idle",
                                                "Start Destroying"}));
    EXPECT_EQ(order, (std::vector<std::string>{"entry End", "state End"})); // the entry hears first
    EXPECT_EQ(destroying->next(), nullptr);
    state->Update(1.0f);
    EXPECT_EQ(state->GetCurrent(0), destroying); // a finished one-shot stays until replaced
    EXPECT_TRUE(destroying->IsComplete());
    // Clearing ends the current entry even though it had already completed, so a listener for End
    // hears it here.
    state->ClearTrack(0);
    EXPECT_EQ(state->GetCurrent(0), nullptr);
    EXPECT_EQ(events.back(), "End Destroying");
}

// A listener may replace the entry while Update is still working on that track. The 4.75 s left of
// the step are not given to the new entry, unlike one that was queued.
TEST_F(SkeletonAnimationTest, AListenerMayChangeTheTrackItHears) {
    state->Complete.Add([this](TrackEntry& e) {
        // Without this test Idle would start itself again each time it completes.
        if (e.animationName() == "Landing")
            state->SetAnimation(0, "Idle", true);
    });
    state->SetAnimation(0, "Landing", false);
    state->Update(5.0f);
    EXPECT_EQ(state->GetCurrent(0)->animationName(), "Idle");
    EXPECT_EQ(state->GetCurrent(0)->trackTime, 0.0f); // started inside the step, runs from the next
}

TEST_F(SkeletonAnimationTest, TimeScalesMultiply) {
    TrackEntryPtr e = state->SetAnimation(0, "Idle", true);
    e->timeScale = 2.0f;
    state->timeScale = 0.5f;
    // 0.5 s * 0.5 * 2 = 0.5. With just one of the scales applied it would be 0.25 or 1.0.
    state->Update(0.5f);
    EXPECT_EQ(e->trackTime, 0.5f);
}

// Both calls return null and leave the track empty, so callers must check the entry before using
// it. Four failed calls with two different names give two errors.
TEST_F(SkeletonAnimationTest, UnknownNamesAreLoggedOnce) {
    EXPECT_EQ(state->SetAnimation(0, "Fly", false), nullptr);
    EXPECT_EQ(state->AddAnimation(0, "Fly", false, 0.0f), nullptr);
    EXPECT_EQ(state->GetCurrent(0), nullptr);
    Skeleton skeleton(AnimationLibrary::FindSkeleton("Chip"));
    EXPECT_TRUE(skeleton.SetSkin("Blue"));
    // A failed SetSkin keeps the skin that was set before.
    EXPECT_FALSE(skeleton.SetSkin("Red"));
    EXPECT_FALSE(skeleton.SetSkin("Red"));
    EXPECT_EQ(skeleton.skinName(), "Blue");
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_TRUE(log.Contains("Skeleton 'Chip': animation not found: Fly"));
    EXPECT_TRUE(log.Contains("Skeleton 'Chip': skin not found: Red"));
}

TEST_F(SkeletonAnimationTest, TheComponentPlaysItsStartingAnimationInGameTime) {
    GameObject& go = GameObject::Create("Piece");
    // The fields describe the start, so they are filled in before activation reads them.
    go.SetActive(false);
    auto& skel = go.AddComponent<SkeletonAnimation>();
    skel.skeletonDataAsset = "Chip";
    skel.initialSkinName = "Pink";
    skel.animationName = "Idle";
    skel.loop = true;
    go.SetActive(true);
    EXPECT_TRUE(skel.valid());
    EXPECT_EQ(skel.skeleton().skinName(), "Pink");
    EXPECT_EQ(skel.AnimationName(), "Idle");
    int completions = 0;
    skel.state().Complete.Add([&](TrackEntry&) { ++completions; });
    // Idle is 1 s long, so 1.5 s of game time complete it once.
    RunFrames(90); // 1.5 s
    EXPECT_EQ(completions, 1);
    Time::SetTimeScale(0.0f);
    RunFrames(60);
    EXPECT_EQ(completions, 1);
    skel.unscaledTime = true;
    // One more second of real time takes Idle from 1.5 to 2.5, past the end of its second cycle.
    RunFrames(60);
    EXPECT_EQ(completions, 2);
    skel.SetAnimationName("Landing");
    EXPECT_EQ(skel.AnimationName(), "Landing");
    // The time scale is global, so it is put back before the test ends.
    Time::SetTimeScale(1.0f);
}

TEST_F(SkeletonAnimationTest, AMissingSkeletonGivesEmptyDataAndOneError) {
    GameObject& go = GameObject::Create("Piece");
    go.SetActive(false);
    auto& skel = go.AddComponent<SkeletonAnimation>();
    skel.skeletonDataAsset = "Nothing";
    go.SetActive(true);
    EXPECT_FALSE(skel.valid());
    // The state exists even without a skeleton, so callers can use it and simply get no entries.
    EXPECT_EQ(skel.state().SetAnimation(0, "Idle", true), nullptr);
    EXPECT_EQ(skel.AnimationName(), "");
    EXPECT_TRUE(log.Contains("SkeletonAnimation: the animation library has no skeleton 'Nothing'"));
}

} // namespace
