#include "match/ControlAssistant.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"

#include "match/GoalFixture.h"

#include <gtest/gtest.h>

namespace {

class ControlAssistantTest : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        MakeContent();
        ControlAssistant& control = engine::GameObject::Create("Control").AddComponent<ControlAssistant>();
        control.isBegan = [] { return false; };
        control.isPress = [] { return false; };
        control.getPoint = [] { return engine::Vector2{0.0f, 0.0f}; };
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        GoalTest::TearDown();
    }

    // Frames until input reaches the rule (at most two seconds); -1 when it never does.
    int FramesUntilDelivering() {
        for (int frame = 0; frame < 120; ++frame) {
            if (ControlAssistant::main->delivering())
                return frame;
            RunFrames(1);
        }
        return -1;
    }
};

TEST_F(ControlAssistantTest, TimeScaleZeroStopsInputWhichComesBackAFifthOfASecondLater) {
    SessionInfo& session = Start(Level({}));
    LevelRule& rule = *session.rule;
    rule.StartCoroutine(ControlAssistant::ControlRoutine(engine::Ref<LevelRule>(&rule)));
    // 0.2 s of real time is 12 frames of 1/60 s; the routine looks once per frame.
    const int first = FramesUntilDelivering();
    EXPECT_GE(first, 12);
    EXPECT_LE(first, 14);
    engine::Time::SetTimeScale(0.0f);
    RunFrames(1);
    EXPECT_FALSE(ControlAssistant::main->delivering());
    RunFrames(30);
    EXPECT_FALSE(ControlAssistant::main->delivering()); // held for as long as the game stands still
    engine::Time::SetTimeScale(1.0f);
    const int again = FramesUntilDelivering();
    EXPECT_GE(again, 12);
    EXPECT_LE(again, 14);
}

} // namespace
