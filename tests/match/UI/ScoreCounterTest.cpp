/*
 * Follows the displayed score as it runs towards the session's score, one frame at a time. The
 * size of a frame's step depends on the level's third-star score, and the last step is cut short
 * so that the number lands on the target. Rounding and stepping are also checked through their
 * static functions, without frames.
 */
#include "match/UI/ScoreCounter.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/Text.h"

#include "match/UI/WidgetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScoreCounterTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeContent();
    }
    engine::Text& MakeCounter() {
        engine::GameObject& object = engine::GameObject::Create("Score");
        engine::Text& text = object.AddComponent<engine::Text>();
        object.AddComponent<ScoreCounter>();
        return text;
    }
};

TEST_F(ScoreCounterTest, RunsUpByAThirdStarScoreShareOfEachFrameAndLandsExactly) {
    auto level = Level({});
    level->thirdStarScore = 6000; // 1/60 s x 6000 x 0.3: 30 a frame
    SessionInfo& session = Start(level);
    engine::Text& label = MakeCounter();
    session.AddScorePoint(100);
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        RunFrames(1);
        shown.push_back(label.text());
    }
    // After 90 only 10 points are left, less than a step of 30, so the counter stops at 100 and
    // stays.
    EXPECT_EQ(shown, (std::vector<std::string>{"30", "60", "90", "100", "100"}));

    // It runs down the same way when the score drops (a new session).
    auto next = Level({});
    next->thirdStarScore = 6000;
    // The same label goes on from 100 towards the new session's 40: down 30 to 70, then exactly 30
    // more.
    Start(next).AddScorePoint(40);
    RunFrames(1);
    EXPECT_EQ(label.text(), "70");
    RunFrames(1);
    EXPECT_EQ(label.text(), "40");
}

TEST_F(ScoreCounterTest, RoundsHalvesToEvenAndShowsNothingWithoutASession) {
    // Ties go to the even neighbour, so 1.5 and 2.5 both show 2; -0.5 must show a plain 0 without
    // a minus sign.
    const struct {
        float value;
        const char* shown;
    } cases[] = {{0.5f, "0"}, {1.5f, "2"}, {2.5f, "2"},  {3.5f, "4"},
                 {2.4f, "2"}, {2.6f, "3"}, {-0.5f, "0"}, {-1.5f, "-2"}};
    for (const auto& c : cases)
        EXPECT_EQ(ScoreCounter::Shown(c.value), c.shown) << c.value;

    // From 90 a full step would reach 120, so the result is held at 100; from 100 towards 40 the
    // step is subtracted, giving 70.
    const struct {
        float current, target, step, after;
    } steps[] = {{0, 100, 30, 30}, {90, 100, 30, 100}, {100, 70, 30, 70}, {100, 40, 30, 70}, {5, 5, 0, 5}};
    for (const auto& s : steps)
        EXPECT_EQ(ScoreCounter::Step(s.current, s.target, s.step), s.after) << s.current << " to " << s.target;

    engine::Text& label = MakeCounter();
    // Old text makes the check strict: the counter has to clear the label, not just leave it
    // alone.
    label.SetText("old");
    RunFrames(1);
    EXPECT_EQ(label.text(), "");
}

} // namespace
