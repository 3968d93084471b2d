/*
 * Drives characters through their callouts, walks, animations and idle routines, and reads the
 * results from their public fields, agent and animator. A test that needs a figure writes the
 * story document, makes the flow manager, makes the figure and then runs a frame, so that the
 * figure starts with the story in place. GameIdeling on the flow manager gates taps and the idle
 * routine, while the quest number in the user data picks the agent's radius and the idle area.
 * Time passes only through RunFrames and RunFor, so checks can sit just before and just after an
 * event.
 */
#include "story/Characters/CharacterController.h"

#include "engine/anim/Animator.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include "profile/UserData/UserDataHandler.h"
#include "story/Characters/CharacterRandomWalks.h"
#include "story/Characters/SpecialAnimationsDurations.h"
#include "story/Controller/GameFlowManager.h"
#include "tests/story/Characters/CharactersFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using story_test::json;

json Line(int id, const std::string& speaker, const std::string& speech) {
    return {{"Id", id}, {"SpeakerName", speaker}, {"Speech", speech}};
}

} // namespace

TEST_F(CharactersTest, CalloutsCycleShowTheNameInBoldAndHideFiveSecondsLater) {
    WriteCharacterStory({Line(1, "Nella", "One"), Line(2, "Dario", "Other"), Line(3, "Nella", "Hi [PLAYER_NAME]"),
                         Line(4, "nella", "wrong case"), Line(5, "Nella", "Three")});
    UserDataHandler::SetString(GameFlowManager::kPlayerNameKey, "Ann");
    GameFlowManager& flow = MakeController();
    const CharactersTest::Bubbled nella = MakeBubbled("Nella");
    RunFrames(1);

    flow.GameIdeling = false;
    // A tap while the story is busy leaves the index at -1, so it uses up no line and the first
    // tap afterwards still shows "One".
    flow.OnItemTap(nella.character->gameObject());
    EXPECT_FALSE(nella.character->BubbleShown()) << "nothing while the story is busy";
    EXPECT_EQ(nella.character->HeadSpeechIndex, -1);

    flow.GameIdeling = true;
    // Three of the five rows match "Nella" exactly; Dario's and the lower-case one are passed
    // over. Four taps therefore move the index from -1 through 0, 1 and 2 and wrap it to 0, which
    // is why "One" comes back. The placeholder turns into the stored name inside bold tags.
    const char* expected[] = {"One", "Hi <B>Ann</B>", "Three", "One"};
    for (const char* text : expected) {
        flow.OnItemTap(nella.character->gameObject());
        EXPECT_TRUE(nella.character->BubbleShown());
        EXPECT_EQ(nella.text->text(), text);
        RunFrames(1);
    }
    EXPECT_EQ(nella.character->HeadSpeechIndex, 0);
    // One frame has run since the last tap, so this stops about 0.18 s before the 5 s are up, and
    // the 0.3 s below goes past them.
    RunFor(4.8f);
    EXPECT_TRUE(nella.character->BubbleShown());
    RunFor(0.3f);
    EXPECT_FALSE(nella.character->BubbleShown()) << "5 s of real time after the last tap";
}

TEST_F(CharactersTest, ATypedNameShowsAsTyped) {
    WriteCharacterStory(json::array({Line(1, "Nella", "Hi [PLAYER_NAME], [PLAYER_NAME]!")}));
    UserDataHandler::SetString(GameFlowManager::kPlayerNameKey, "</b><color=red>Bo");
    GameFlowManager& flow = MakeController();
    const CharactersTest::Bubbled nella = MakeBubbled("Nella");
    RunFrames(1);
    flow.GameIdeling = true;
    nella.character->ShowCallout();
    const std::vector<engine::RichTextSpan> spans = engine::RichText::Parse(nella.text->text(), 40.0f);
    EXPECT_EQ(engine::RichText::PlainText(nella.text->text()), "Hi </b><color=red>Bo, </b><color=red>Bo!");
    // The spans are "Hi ", the name, ", ", the name again and "!". The tags inside the name stay
    // literal text within one bold span; read as markup they would end the bold early and colour
    // what follows.
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[1].text, "</b><color=red>Bo");
    EXPECT_TRUE(spans[1].bold);
    EXPECT_FALSE(spans[1].color.has_value());
    EXPECT_EQ(spans[3].text, "</b><color=red>Bo");
    EXPECT_EQ(spans[4].text, "!");
    EXPECT_FALSE(spans[4].bold);
}

TEST_F(CharactersTest, CharactersWithoutLinesOrPartsIgnoreTaps) {
    WriteCharacterStory({Line(1, "Nella", ""), Line(2, "Nella", "<b>unclosed <color=nope>")});
    GameFlowManager& flow = MakeController();
    flow.GameIdeling = true;
    CharacterController& corvin = MakeFigure("Corvin", {0.0f, 0.7f, 0.0f}); // no lines
    CharacterController& bare = MakeFigure("Nella", {1.0f, 0.7f, 0.0f});    // lines, but no bubble
    RunFrames(1);
    corvin.ShowCallout();
    EXPECT_EQ(corvin.HeadSpeechIndex, -1);
    bare.ShowCallout();
    bare.ShowCallout();
    // Both rows belong to "Nella", so two calls go from -1 through 0 to 1. The index moves on even
    // for a figure that has no bubble to show the text in.
    EXPECT_EQ(bare.HeadSpeechIndex, 1);
    const CharactersTest::Bubbled shown = MakeBubbled("Nella");
    RunFrames(1);
    // A second figure of the same name has its own index and starts at the first row. An empty
    // speech still counts as a line, and broken markup reaches the text unchanged.
    shown.character->ShowCallout();
    EXPECT_EQ(shown.text->text(), "");
    shown.character->ShowCallout();
    EXPECT_EQ(shown.text->text(), "<b>unclosed <color=nope>");
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(CharactersTest, SpecialAnimationDurations) {
    struct Case {
        const char* name;
        float seconds;
    };
    // Names are matched by exact case, and an unknown one gets 4 s, including the empty name and a
    // number written as text. "NONE" is a known name with a length of 0, so it does not fall back
    // to 4.
    const Case cases[] = {{"SERVING", 2.23f}, {"NONE", 0.0f}, {"TALKING_EXPLAINATION", 11.8f},
                          {"CLEANING", 4.2f}, {"NOPE", 4.0f}, {"serving", 4.0f},
                          {"", 4.0f},         {"17", 4.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SpecialAnimationsDurations::GetDuration(c.name), c.seconds) << c.name;
}

TEST_F(CharactersTest, WalkOrdersSetTheAgentByQuestAndSkipNearPlaces) {
    WriteCharacterStory(json::array());
    MakeController();
    CharacterController& c = MakeFigure("Nella", {0.0f, 0.7f, 0.0f});
    // The figure stands at height 0.7 and the place at 0, yet the distance below comes out as 0.1,
    // because only the flat distance counts. With the height included it would be about 0.71.
    engine::Transform& near = MakePlace("Near", {0.1f, 0.0f, 0.0f});
    engine::Transform& far = MakePlace("Far", {3.0f, 0.0f, 4.0f});
    RunFrames(1);
    engine::NavMeshAgent& agent = *c.agent;
    EXPECT_FLOAT_EQ(agent.radius, 0.26f);

    c.WalkToPoint(&near, false);
    EXPECT_FALSE(c.isWalkingGameLogic);
    EXPECT_FALSE(agent.hasPath()) << "0.1 away: nothing";
    EXPECT_NEAR(c.InitialDistance, 0.1f, 1e-5f);
    EXPECT_TRUE(c.IsNearTarget);

    struct Case {
        int quest;
        float radius;
    };
    // Quests 0 and 1 give a radius of 0.26, quests 2 and 5 narrow it to 0.16. No frame runs
    // between the orders, so each one has to read the quest afresh and set up the agent at once,
    // even with the previous walk still on.
    for (const Case q : {Case{0, 0.26f}, Case{1, 0.26f}, Case{2, 0.16f}, Case{5, 0.16f}}) {
        SCOPED_TRACE(q.quest);
        UserDataHandler::SetInt(GameFlowManager::kQuestKey, q.quest);
        c.WalkToPoint(&far, false);
        EXPECT_FLOAT_EQ(agent.radius, q.radius);
        EXPECT_TRUE(c.isWalkingGameLogic);
        EXPECT_FLOAT_EQ(agent.speed, 0.7f);
        EXPECT_FLOAT_EQ(agent.stoppingDistance, 0.4f);
        EXPECT_FLOAT_EQ(agent.angularSpeed, 200.0f);
        EXPECT_EQ(agent.destination(), far.position());
        EXPECT_FALSE(c.IsNearTarget);
    }
}

TEST_F(CharactersTest, AWalkArrivesAndEnds) {
    WriteCharacterStory(json::array());
    MakeController();
    CharacterController& c = MakeFigure("Nella", {0.0f, 0.7f, 0.0f});
    engine::Transform& place = MakePlace("Far", {3.0f, 0.0f, 4.0f});
    RunFrames(1);
    c.WalkToPoint(&place, false);
    RunFor(2.0f);
    EXPECT_TRUE(c.isWalkingGameLogic);
    const float walked = glm::length(c.transform().position() - engine::Vector3(0.0f, 0.7f, 0.0f));
    EXPECT_NEAR(walked, 1.4f, 0.15f) << "at the agent's speed of 0.7";
    // The place is 5 units away on the flat (3 and 4 along the axes) and the agent stops 0.4
    // short, so the walk takes about 4.6 / 0.7 = 6.6 s. Ten seconds in all leave room to spare.
    RunFor(8.0f);
    EXPECT_FALSE(c.isWalkingGameLogic);
    EXPECT_EQ(c.walkingTargetLocator.Get(), nullptr);
    const engine::Vector3 p = c.transform().position();
    EXPECT_NEAR(glm::length(engine::Vector3(p.x - 3.0f, 0.0f, p.z - 4.0f)), 0.4f, 0.05f) << "the stopping distance";
    EXPECT_FLOAT_EQ(p.y, 0.7f);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(CharactersTest, SampleFiguresWalkWithRootMotionAndShowTheirProps) {
    WriteCharacterStory(json::array());
    MakeController();
    engine::GameObject& world = MakeWorld();
    RunFrames(2);
    CharacterController& nella = FigureOf(world, "Nella");
    engine::Animator& animator = *nella.m_Animator;
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(6), 1.0f) << "Nella's own layer";
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(3), 0.0f);
    EXPECT_FALSE(nella.Phone->activeSelf());

    nella.PlaySpecialAnimation(SpecialAnimations::TALKING_CELLPHONE);
    EXPECT_EQ(animator.GetInteger("SpecialAnimation"), 8);
    // Props appear 0.2 s after the animation is ordered, so the checks at 0.1 s and 0.25 s lie on
    // either side of that moment.
    RunFor(0.1f);
    EXPECT_FALSE(nella.Phone->activeSelf()) << "the prop shows 0.2 s in";
    RunFor(0.15f);
    EXPECT_TRUE(nella.Phone->activeSelf());
    EXPECT_FALSE(nella.Broom->activeSelf());
    nella.ResetSepecialAnimation();
    EXPECT_EQ(animator.GetInteger("SpecialAnimation"), 0);
    EXPECT_FALSE(nella.Phone->activeSelf()) << "props are hidden at once";
    // Waits well past the 0.2 s delay to prove that no late step brings the prop back after the
    // reset.
    RunFor(0.6f);
    EXPECT_FALSE(nella.Phone->activeSelf());
    nella.PlaySpecialAnimation(SpecialAnimations::CLEANING);
    RunFor(0.3f);
    EXPECT_TRUE(nella.Broom->activeSelf());
    nella.HasFood(true);
    EXPECT_TRUE(nella.HandHeldFoodItem->activeSelf());
    EXPECT_TRUE(animator.GetBool("HoldingFood"));

    engine::GameObject* table = engine::GameObject::Find("Table_A");
    ASSERT_NE(table, nullptr);
    const engine::Vector3 start = nella.transform().position();
    nella.WalkToPoint(&table->transform(), false);
    RunFor(1.0f);
    EXPECT_GT(glm::length(nella.transform().position() - start), 0.3f) << "root motion moves the figure";
    // Allows up to 20 s at 60 frames per second and leaves as soon as the walk ends, so a walk
    // that hangs fails the next check instead of blocking the run.
    for (int i = 0; i < 60 * 20 && nella.isWalkingGameLogic; ++i)
        RunFrames(1);
    EXPECT_FALSE(nella.isWalkingGameLogic);
    const engine::Vector3 p = nella.transform().position();
    const engine::Vector3 goal = table->transform().position();
    EXPECT_LT(glm::length(engine::Vector3(p.x - goal.x, 0.0f, p.z - goal.z)), 0.8f);
    EXPECT_NEAR(p.y, start.y, 1e-4f);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

// A walk ends even where the root-motion coupling pulls the stopped agent back toward a figure
// that lagged behind it, out of its stopping distance (walks to the tables used to hang so).
TEST_F(CharactersTest, EveryFigureEndsItsWalkToEverySeatAndPlace) {
    WriteCharacterStory(json::array());
    MakeController();
    const std::vector<std::string> figures = {"Nella", "Dario", "Corvin"};
    const std::vector<std::string> places = {
        "Seating/Table_A",        "Seating/Table_B",        "Seating/Table_A/Seat_1", "Seating/Table_A/Seat_2",
        "Seating/Table_B/Seat_1", "Seating/Table_B/Seat_2", "Places/Entrance",        "Places/CounterFront",
        "Places/Kitchen",         "Places/Window",          "Places/Corner"};
    for (const std::string& name : figures) {
        // Each of the 33 pairs gets a fresh world, so every walk begins from the figure's place in
        // the template and not from where the last one ended.
        for (const std::string& path : places) {
            SCOPED_TRACE(name + " to " + path);
            engine::GameObject& world = MakeWorld();
            RunFrames(2);
            CharacterController& c = FigureOf(world, name);
            engine::Transform* place = world.transform().Find(path);
            ASSERT_NE(place, nullptr);
            const engine::Vector3 start = c.transform().position();
            c.WalkToPoint(place, false);
            // Needed for the loop below to mean anything: a place near enough to be skipped would
            // start no walk, and the check that the walk has ended would pass at once.
            ASSERT_TRUE(c.isWalkingGameLogic);
            for (int i = 0; i < 60 * 30 && c.isWalkingGameLogic; ++i)
                RunFrames(1);
            EXPECT_FALSE(c.isWalkingGameLogic) << "the walk still runs";
            EXPECT_EQ(c.walkingTargetLocator.Get(), nullptr);
            // A finished walk must leave nothing running: with the agent's velocity or the
            // animator's speed above zero, the figure would drift on or step on the spot.
            EXPECT_EQ(c.agent->velocity(), engine::Vector3(0.0f));
            EXPECT_FLOAT_EQ(c.m_Animator->GetFloat(c.SpeedParameter()), 0.0f);
            const engine::Vector3 p = c.transform().position();
            const engine::Vector3 goal = place->position();
            // The agent stops within its stopping distance; the coupling keeps it within its radius.
            EXPECT_LT(glm::length(engine::Vector3(p.x - goal.x, 0.0f, p.z - goal.z)),
                      c.agent->stoppingDistance + c.agent->radius)
                << "it got there";
            EXPECT_NEAR(p.y, start.y, 1e-4f);
            engine::DestroyImmediate(world);
            RunFrames(1);
        }
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST_F(CharactersTest, IdleStepsComeFromTheAreaAndTheName) {
    const auto row = [](int id, const char* speaker, const char* area, const char* target, const char* anim) {
        return ZLTData::CharacterRandom{id, speaker, area, target, "", anim};
    };
    // The rows are out of Id order and mix spellings. Here "nella" matches "Nella", unlike in the
    // callouts, whereas "Area_3" does not match "Area_03".
    const std::vector<ZLTData::CharacterRandom> rows = {
        row(2, "Nella", "Area_03", "Table_A", "CLAPPING"), row(1, "nella", "Area_03", "START", ""),
        row(3, "Nella", "Area_01", "Window", "THINKING"), row(1, "RandomCustomer", "Area_03", "Entrance", ""),
        row(1, "Nella", "Area_3", "Window", "")};
    struct Case {
        int quest;
        const char* object;
        std::vector<int> ids;
        const char* area;
    };
    // Quest 3 reads Area_03 and finds rows 1 and 2, put in Id order although 2 comes first. Quest
    // 0 still gives Area_01. "RandomCustomer7" uses the rows of "RandomCustomer", while "Random"
    // alone matches none.
    const Case cases[] = {{3, "Nella", {1, 2}, "Area_03"},
                          {0, "Nella", {3}, "Area_01"},
                          {3, "RandomCustomer7", {1}, "Area_03"},
                          {3, "Random", {}, "Area_03"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        UserDataHandler::SetInt(GameFlowManager::kQuestKey, c.quest);
        EXPECT_EQ(CharacterRandomWalks::CurrentArea(), c.area);
        std::vector<int> ids;
        for (const ZLTData::CharacterRandom& r : CharacterRandomWalks::StepsOf(
                 rows, CharacterRandomWalks::CurrentArea(), CharacterRandomWalks::RowName(c.object)))
            ids.push_back(r.Id);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(CharactersTest, TheIdleRoutinePlaysItsStepsOnlyWhileTheStoryIdles) {
    const json rows = json::array({
        {{"Id", 1},
         {"SpeakerName", "Nella"},
         {"Area", "Area_01"},
         {"WalkTarget", "START"},
         {"TargetRandomAnim", "WAITING"}},
        {{"Id", 2},
         {"SpeakerName", "Nella"},
         {"Area", "Area_01"},
         {"WalkTarget", "Window"},
         {"TargetRandomAnim", "Wave"}},
        {{"Id", 3},
         {"SpeakerName", "Nella"},
         {"Area", "Area_01"},
         {"WalkTarget", "Table_A"},
         {"TargetRandomAnim", "SERVING"}},
    });
    WriteCharacterStory(json::array(), rows);
    GameFlowManager& flow = MakeController();
    engine::GameObject& world = MakeWorld();
    RunFrames(2);
    CharacterController& nella = FigureOf(world, "Nella");
    CharacterRandomWalks& walks = *nella.characterRandomWalkController;
    ASSERT_EQ(walks.CharacterRandoms.size(), 3u);
    flow.GameIdeling = true;
    RunFrames(2);
    EXPECT_FALSE(walks.IsBusyIdling) << "nothing sets the start place";
    // The routine needs a start place before it can begin; an idling story alone is not enough.
    // The next frame picks it up.
    walks.StartLocator = engine::Ref<engine::Transform>(&nella.transform());
    RunFrames(1);
    EXPECT_TRUE(walks.IsBusyIdling);
    // The third row's animation is due 16 s into the routine. This stops 0.1 s short of it, and
    // the 0.2 s below crosses it.
    RunFor(10.0f + 3.0f + 3.0f - 0.1f);
    EXPECT_EQ(nella.m_Animator->GetInteger("SpecialAnimation"), 0) << "START passed over, 'Wave' is no animation";
    RunFor(0.2f);
    EXPECT_EQ(nella.m_Animator->GetInteger("SpecialAnimation"), static_cast<int>(SpecialAnimations::SERVING));
    // SERVING lasts 2.23 s. With the 0.1 s already run past its start, the animation is over here
    // and the parameter is back at 0.
    RunFor(2.23f);
    EXPECT_EQ(nella.m_Animator->GetInteger("SpecialAnimation"), 0);
    EXPECT_FALSE(nella.isWalkingGameLogic) << "a step waits without walking";
    EXPECT_TRUE(walks.IsBusyIdling) << "the next routine has begun";

    flow.GameIdeling = false; // a story step: the routine ends at its next check
    RunFrames(2);
    EXPECT_FALSE(walks.IsBusyIdling);
}
