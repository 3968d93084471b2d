/*
 * Tests a countdown goal that is complete once the level's other goals are met and fails if its
 * time runs out first. The fixture adds a silent tick sound and an audio object, so ticks can be
 * counted from the audio records, while a stone goal serves as the other goal to meet. The tests
 * advance game time with RunFor and follow the remaining seconds, the latch that keeps a completed
 * timer complete, and the request for a target check when time is up.
 */
#include "match/LevelGoals/TimerGoal.h"

#include "engine/TempFolder.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"

#include "board/Items/ISlotContent.h"
#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/WavFile.h"
#include "match/GoalFixture.h"
#include "match/LevelGoals/CollectionGoal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Minutes are not carried into hours, so 6000 seconds read 100:00, and negative time is shown as
// 0:00. In general 65 gives 65 / 60 = 1 and a remainder of 5, padded to two digits.
TEST(TimerFormatTest, MinutesThenTwoDigitSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (const Case& c : {Case{65, "1:05"}, Case{9, "0:09"}, Case{720, "12:00"}, Case{0, "0:00"}, Case{-3, "0:00"},
                          Case{3599, "59:59"}, Case{6000, "100:00"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimerGoal::TimerFormat(c.seconds), c.text);
    }
}

class TimerGoalTest : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        temp.Write("sounds/TickTock.wav", SilentWav(0.05f));
        engine::AudioClip::SetFolder(temp / "sounds");
        engine::Audio::Reset();
        engine::Audio::ClearRecords();
        AudioAssistant::mixBuffer.clear();
        engine::GameObject& audio = engine::GameObject::Create("Audio");
        // The object stays inactive while its two sources and its sound table are put in place, so
        // they are complete when it is switched on.
        audio.SetActive(false);
        audio.AddComponent<engine::AudioSource>();
        audio.AddComponent<engine::AudioSource>();
        audio.AddComponent<AudioAssistant>().sounds = {{"TickTock", "", "", {"TickTock"}, 1}};
        audio.SetActive(true);
        MakeContent();
    }
    void TearDown() override {
        GoalTest::TearDown();
        // The audio records and the clip folder are global, so they are reset for the tests that
        // follow.
        engine::Audio::Reset();
        engine::AudioClip::SetFolder({});
    }

    // Ticks played since the last call.
    static int TakeTicks() {
        int ticks = 0;
        // Only one-shot plays of the tick are counted; other records are skipped but cleared as
        // well, which makes each call start from nothing.
        for (const engine::AudioRecord& r : engine::Audio::Records())
            if (r.kind == engine::AudioRecord::Kind::OneShot && r.clip == "TickTock")
                ++ticks;
        engine::Audio::ClearRecords();
        AudioAssistant::mixBuffer.clear();
        return ticks;
    }
};

TEST_F(TimerGoalTest, TicksFromTenSecondsLeftAndStaysCompleteOnceTheOtherGoalsAreMet) {
    Start(Level({Goal("TimerGoal", {{"timer", 12}}), Goal("StoneGoal", {{"count", 1}})}));
    TimerGoal& timer = FirstGoal<TimerGoal>();
    TargetCounter& counter = Shown(timer);
    EXPECT_EQ(Label(counter), "0:12");

    // Each second: what the counter shows, and whether a tick played.
    std::vector<std::string> seconds;
    RunFor(0.5f); // sample between the clock's steps
    // The samples fall at 1.5, 2.5, 3.5 and 4.5 seconds, when 12 has dropped to 11, 10, 9 and 8.
    // The first tick therefore comes with 10 seconds left, not with 11.
    for (int i = 0; i < 4; ++i) {
        RunFor(1.0f);
        seconds.push_back(Label(counter) + (TakeTicks() ? " tick" : ""));
    }
    EXPECT_EQ(seconds, (std::vector<std::string>{"0:11", "0:10 tick", "0:09 tick", "0:08 tick"}));

    Break(EmitStone());
    EXPECT_TRUE(timer.IsComplete());
    // Ten seconds are more than the 8 left, so a clock still running would reach 0 and fail. The
    // completed timer stands at 8 and makes no sound.
    RunFor(10.0f);
    EXPECT_EQ(TakeTicks(), 0);
    EXPECT_TRUE(timer.IsComplete());
    EXPECT_FALSE(timer.IsFailed());
    EXPECT_EQ(Label(counter), "complete");
    EXPECT_EQ(timer.time, 8);
}

TEST_F(TimerGoalTest, PeekAnswersLikeIsCompleteButLeavesTheLatchAlone) {
    Start(Level({Goal("TimerGoal", {{"timer", 30}}), Goal("StoneGoal", {{"count", 1}})}));
    TimerGoal& timer = FirstGoal<TimerGoal>();
    EXPECT_FALSE(timer.PeekComplete());
    Break(EmitStone());
    EXPECT_TRUE(timer.PeekComplete());
    // The latch is read before IsComplete is called, since that call sets it while PeekComplete
    // only gives the answer.
    EXPECT_FALSE(timer.complete);
    EXPECT_TRUE(timer.IsComplete());
    EXPECT_TRUE(timer.complete);
}

TEST_F(TimerGoalTest, ClockStandsStillWhileTheSessionIsNotPlayingOrTheGameIsPaused) {
    SessionInfo& session = Start(Level({Goal("TimerGoal", {{"timer", 30}}), Goal("StoneGoal", {{"count", 1}})}));
    TimerGoal& timer = FirstGoal<TimerGoal>();
    // Two and a half seconds hold two full steps of the clock: 30 - 2 = 28.
    RunFor(2.5f);
    EXPECT_EQ(timer.time, 28);

    session.playing = false;
    RunFor(3.0f);
    EXPECT_EQ(timer.time, 28);

    session.playing = true;
    engine::Time::SetTimeScale(0.0f);
    RunFor(3.0f);
    EXPECT_EQ(timer.time, 28);
    engine::Time::SetTimeScale(1.0f);
    // Only the 2.5 + 2 = 4.5 seconds of running play count, which makes four steps and leaves 26;
    // the six seconds of standing still take nothing off.
    RunFor(2.0f);
    EXPECT_EQ(timer.time, 26);
}

TEST_F(TimerGoalTest, RunOutTimerAsksForTheTargetCheckOnlyOnceTheBoardIsBackInWait) {
    SessionInfo& session = Start(Level({Goal("TimerGoal", {{"timer", 2}}), Goal("StoneGoal", {{"count", 1}})}));
    TimerGoal& timer = FirstGoal<TimerGoal>();
    // The mode is written straight into the rule, so the timer runs out while the board is busy.
    session.rule->mode = PlayingMode::Matching;
    std::vector<PlayingMode> changes;
    Project::onPlayingModeChanged.Add([&changes](PlayingMode mode) { changes.push_back(mode); });

    // Time is up after 2 seconds, and for the remaining 3 the timer has to hold its request back:
    // no mode change is raised, and no refused one is logged.
    RunFor(5.0f);
    EXPECT_TRUE(timer.IsFailed());
    EXPECT_EQ(timer.time, 0);
    EXPECT_EQ(session.GetMode(), PlayingMode::Matching);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(log.Contains(LevelRule::kModeRefused));

    // Writing the field raises no event, so the one change recorded below is the timer's own
    // request.
    session.rule->mode = PlayingMode::Wait;
    RunFrames(2);
    EXPECT_EQ(session.GetMode(), PlayingMode::TargetChecking);
    EXPECT_EQ(changes, (std::vector<PlayingMode>{PlayingMode::TargetChecking}));
    // The request must not be repeated while the timer stays at 0.
    RunFor(3.0f);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(TimerGoalTest, StartingAmountsDecideAtOnce) {
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<LevelGoalInfo>> goals;
        bool complete;
        bool failed;
    };
    // Meeting the other goals outweighs having no time: with 0 seconds and a stone count of 0 the
    // timer is complete and not failed. Timers leave each other out, so two of them have nothing
    // to wait for and are complete like a single one.
    const std::vector<Case> cases{
        {"alone: nothing else to meet", {Goal("TimerGoal", {{"timer", 30}})}, true, false},
        {"no time, another goal open",
         {Goal("TimerGoal", {{"timer", 0}}), Goal("StoneGoal", {{"count", 2}})},
         false,
         true},
        {"no time, the other goal met",
         {Goal("TimerGoal", {{"timer", 0}}), Goal("StoneGoal", {{"count", 0}})},
         true,
         false},
        {"two timers skip each other",
         {Goal("TimerGoal", {{"timer", 30}}), Goal("TimerGoal", {{"timer", 30}})},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No time is run after the start, so the answers come from the starting amounts alone.
        Start(Level(c.goals));
        TimerGoal& timer = FirstGoal<TimerGoal>();
        EXPECT_EQ(timer.IsComplete(), c.complete);
        EXPECT_EQ(timer.IsFailed(), c.failed);
    }
}

} // namespace
