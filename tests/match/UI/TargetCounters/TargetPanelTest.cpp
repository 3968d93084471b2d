/*
 * Fills goal panels and inspects the counters placed under them. A panel builds its counters when
 * it is enabled, so MakePanel configures it while inactive and activates it last, and the session
 * or selected level must be ready before that. Counters of a normal or booster panel are
 * registered with their goal, which updates them during play; previews stay unregistered and keep
 * the values they were filled with. The tests read the counters through the panel's children.
 */
#include "match/UI/TargetCounters/TargetPanel.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Text.h"

#include "match/GoalFixture.h"
#include "match/LevelGoals/CollectionGoal.h"
#include "match/LevelGoals/TimerGoal.h"
#include "match/UI/TargetCounters/TargetCounter.h"
#include "match/UI/TargetCounters/TargetPanelPreview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TargetPanelTest : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        MakeContent();
    }

    // A panel of type T, enabled (and so filled) once set up by `setup`.
    template <class T, class Setup>
    T& MakePanel(Setup setup) {
        engine::GameObject& object = engine::GameObject::Create("Panel");
        // The setup function must run before activation, because enabling the panel fills it at
        // once.
        object.SetActive(false);
        T& panel = object.AddComponent<T>();
        setup(panel);
        object.SetActive(true);
        return panel;
    }

    // The counters under a panel, in order.
    static std::vector<TargetCounter*> Placed(const engine::Behaviour& panel) {
        std::vector<TargetCounter*> placed;
        // Child order is the order in which the panel placed its counters, and the tests rely on
        // it when they index the result.
        for (int i = 0; i < panel.transform().childCount(); ++i)
            placed.push_back(panel.transform().GetChild(i).gameObject().GetComponent<TargetCounter>());
        return placed;
    }
};

TEST_F(TargetPanelTest, NormalPanelShowsColouredValuesAndBoosterPanelTheXLabels) {
    // The stone goal's count is given here as 3, while the stars goal brings its own amount, which
    // is also 3.
    Start(Level({Goal("StarsGoal"), Goal("StoneGoal", {{"count", 3}})}), false);
    for (bool booster : {false, true}) {
        SCOPED_TRACE(booster ? "booster panel" : "normal panel");
        TargetPanel& panel = MakePanel<TargetPanel>([booster](TargetPanel& p) { p.isBoosterPanel = booster; });
        const std::vector<TargetCounter*> placed = Placed(panel);
        ASSERT_EQ(placed.size(), 2u);
        for (TargetCounter* counter : placed) {
            EXPECT_TRUE(counter->gameObject().activeSelf());
            // Each counter has two labels, and the kind of panel decides which one is active.
            EXPECT_EQ(counter->counter->gameObject().activeSelf(), !booster);
            EXPECT_EQ(counter->BoosterCounter->gameObject().activeSelf(), booster);
        }
        EXPECT_EQ(placed[0]->counter->text(), "3");
        EXPECT_EQ(placed[1]->counter->text(), "3");
        // Checked for both panels, so the X label is filled in even where it is hidden.
        EXPECT_EQ(placed[1]->BoosterCounter->text(), "X3");
        if (!booster) {
            const engine::Color colour = placed[1]->counter->color();
            // The three channels are 148, 70 and 50 out of 255.
            EXPECT_FLOAT_EQ(colour.r, 0.5803922f);
            EXPECT_FLOAT_EQ(colour.g, 0.2745098f);
            EXPECT_FLOAT_EQ(colour.b, 0.1960784f);
            EXPECT_FLOAT_EQ(colour.a, 1.0f);
        }
        // The goal keeps the panel's counters up to date.
        EXPECT_EQ(FirstGoal<ILevelGoal>().counters.size(), booster ? 2u : 1u);
        // The normal panel's counter stays registered while inactive, so the second pass finds
        // two: one for each panel.
        panel.gameObject().SetActive(false);
    }
}

TEST_F(TargetPanelTest, CompleteCounterStaysUnderThePanelInactiveAndFlightsStillAimAtIt) {
    // A count of 0 is met from the start, so the stone goal's counter is complete as soon as the
    // panel is filled.
    Start(Level({Goal("StoneGoal", {{"count", 0}}), Goal("StarsGoal")}));
    TargetPanel& panel = MakePanel<TargetPanel>([](TargetPanel&) {});
    const std::vector<TargetCounter*> placed = Placed(panel);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_TRUE(placed[0]->complete);
    EXPECT_FALSE(placed[0]->gameObject().activeSelf());
    // The goal still points to the hidden counter, which therefore has to be deactivated and not
    // destroyed.
    EXPECT_EQ(FirstGoal<CollectionGoal>()._counter.Get(), placed[0]);
    EXPECT_TRUE(placed[1]->gameObject().activeSelf());
}

TEST_F(TargetPanelTest, EnablingAgainRebuildsThePanel) {
    Start(Level({Goal("StoneGoal", {{"count", 3}})}));
    TargetPanel& panel = MakePanel<TargetPanel>([](TargetPanel&) {});
    TargetCounter* first = Placed(panel).front();
    panel.gameObject().SetActive(false);
    panel.gameObject().SetActive(true);
    // The old counter leaves the panel only when a frame carries out its destruction; without that
    // frame it could still be listed beside the new one.
    RunFrames(1);
    const std::vector<TargetCounter*> placed = Placed(panel);
    ASSERT_EQ(placed.size(), 1u);
    // The old pointer is compared as an address only and must not be followed, as its counter is
    // gone.
    EXPECT_NE(placed[0], first);
}

TEST_F(TargetPanelTest, PreviewShowsTheLevelsAmountsOrTheLiveValuesAsTheyStoodWhenFilled) {
    // No session has been started yet, so a preview of type Target has only this level to read: 90
    // seconds become 1:30, and the stone count is 4.
    LevelDesign::selected = Level({Goal("TimerGoal", {{"timer", 90}}), Goal("StoneGoal", {{"count", 4}})});
    TargetPanelPreview& target =
        MakePanel<TargetPanelPreview>([](TargetPanelPreview& p) { p.type = PreviewType::Target; });
    std::vector<std::string> shown;
    for (TargetCounter* counter : Placed(target))
        shown.push_back(Label(*counter));
    // Registry order: the timer template comes before the stone goal's.
    EXPECT_EQ(shown, (std::vector<std::string>{"1:30", "4"}));

    Start(LevelDesign::selected);
    // One stone goes before the preview is filled, so the live value it copies is 4 - 1 = 3.
    Break(EmitStone());
    TargetPanelPreview& current =
        MakePanel<TargetPanelPreview>([](TargetPanelPreview& p) { p.type = PreviewType::Current; });
    // This second break lowers the goal to 2, but the preview must go on showing 3.
    Break(EmitStone());
    shown.clear();
    for (TargetCounter* counter : Placed(current))
        shown.push_back(Label(*counter));
    EXPECT_EQ(shown, (std::vector<std::string>{"1:30", "3"}));
    EXPECT_EQ(FirstGoal<TimerGoal>().counters.size(), 0u); // previews are not registered
}

} // namespace
