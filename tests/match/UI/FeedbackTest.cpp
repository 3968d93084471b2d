/*
 * Praises are played by name against a running session, and their effect is read in three places:
 * the session's score, the caption text and the animation's playing state. Points are added for
 * each known praise, while the caption changes only when no clip is running. The fixture builds
 * the clip, the caption and the session in that order, and activates the feedback object only once
 * it is wired.
 */
#include "match/UI/Feedback.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Text.h"

#include "match/GoalFixture.h"
#include "match/Rules/ScoreBonus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class FeedbackTest : public GoalTest {
protected:
    static constexpr float kShowLength = 0.5f;

    void SetUp() override {
        GoalTest::SetUp();
        MakeContent();
        engine::GameObject& object = engine::GameObject::Create("Feedback");
        object.SetActive(false);
        auto& clips = object.AddComponent<engine::Animation>();
        // With automatic play on, activating the object could start the clip, and isPlaying would
        // no longer tell whether a praise did it.
        clips.playAutomatically = false;
        auto show = std::make_shared<engine::AnimationClip>("Show");
        show->SetCurve("", "Transform", "localScale.x", engine::AnimationCurve::Linear(0.0f, 0.0f, kShowLength, 1.0f));
        show->SetLength(kShowLength);
        clips.AddClip(show, "Show");
        clips.clip = "Show";
        caption = &engine::GameObject::Create("Caption").AddComponent<engine::Text>();
        // A marker no praise produces, so finding it later proves that the caption was never
        // written.
        caption->SetText("(none)");
        feedback = &object.AddComponent<Feedback>();
        feedback->text = caption;
        object.SetActive(true);
        session = &Start(Level({}));
    }

    Feedback* feedback = nullptr;
    engine::Text* caption = nullptr;
    SessionInfo* session = nullptr;
};

TEST_F(FeedbackTest, CaptionPutsThePointsSmallerOnASecondLine) {
    ScoreBonus great;
    great.text = "Great";
    great.score = 5;
    EXPECT_EQ(Feedback::Caption(great), "Great\n<size=60%>+5</size>");
}

TEST_F(FeedbackTest, NameMissingFromTheRuleTableAddsNothingAndShowsNothing) {
    Feedback::Play("Multimatch");
    Feedback::Play("megamatch"); // names match exactly
    RunFrames(2);
    EXPECT_EQ(session->GetScore(), 0);
    EXPECT_EQ(caption->text(), "(none)");
    EXPECT_FALSE(feedback->animation->isPlaying());
}

TEST_F(FeedbackTest, TwoPraisesInOneFrameAddBothScoresButShowOnlyTheFirst) {
    int scoreEvents = 0;
    Project::onScoreChanged.Add([&scoreEvents] { ++scoreEvents; });
    // Both bonuses count, 5 + 7 = 12, but the second arrives while the first one's clip runs, so
    // the caption keeps the first.
    Feedback::Play("Megamatch");
    Feedback::Play("Mix");
    EXPECT_EQ(session->GetScore(), 12);
    EXPECT_EQ(scoreEvents, 2);
    EXPECT_EQ(caption->text(), "Great\n<size=60%>+5</size>");
    EXPECT_TRUE(feedback->animation->isPlaying());

    // Once the clip is over, the next praise shows again.
    RunFor(kShowLength + 0.1f);
    // The rest of the test means something only if the clip has ended; the extra 0.1 s carries the
    // run past its last frame.
    ASSERT_FALSE(feedback->animation->isPlaying());
    Feedback::Play("Mix");
    EXPECT_EQ(session->GetScore(), 19);
    EXPECT_EQ(caption->text(), "Wow\n<size=60%>+7</size>");
}

TEST_F(FeedbackTest, WithoutASessionNothingIsPraised) {
    // SetUp has already started a session, so it is taken away here to reach the case without one.
    SessionInfo::SetCurrent(nullptr);
    Feedback::Play("Megamatch");
    EXPECT_EQ(caption->text(), "(none)");
    EXPECT_TRUE(log.Contains(Feedback::kNoSession));
}

} // namespace
