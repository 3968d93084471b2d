/*
 * Checks the parts a character works with: the patience ring, the seats of a table, the head
 * look-at, a controller without its usual components, and the damping of locomotion values. The
 * ring, look-at and locomotion tests build small objects in code and read them after a known time,
 * while the seat test takes its table and figures from the world template. The look-at tests share
 * a fixture that supplies figure, head and target, and each test adds the look-at itself.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "story/Characters/CharacterController.h"
#include "story/Characters/CharacterSitPlace.h"
#include "story/Characters/FoodCalloutAnimator.h"
#include "story/Characters/Locomotion.h"
#include "story/Characters/LookAt.h"
#include "tests/story/Characters/CharactersFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A patience ring with its wait sprite (an arc of 360 degrees) and its expression picture.
struct Ring {
    FoodCalloutAnimator* ring = nullptr;
    engine::SpriteRenderer* arc = nullptr;
    engine::SpriteRenderer* face = nullptr;
};

// The ring and its arc share one object and the face is a child, so destroying the ring's object
// removes all three, and the returned pointers must not be used after that.
Ring MakeRing(std::vector<std::string> pictures) {
    engine::GameObject& go = engine::GameObject::Create("Ring");
    engine::SpriteRenderer& arc = go.AddComponent<engine::SpriteRenderer>();
    arc.material.SetFloat("_Arc2", 360.0f);
    engine::GameObject& face = engine::GameObject::Create("Face", go.transform());
    engine::SpriteRenderer& faceSprite = face.AddComponent<engine::SpriteRenderer>();
    FoodCalloutAnimator& ring = go.AddComponent<FoodCalloutAnimator>();
    ring.waitSprite = engine::Ref<engine::SpriteRenderer>(&arc);
    ring.spriteRenderer = engine::Ref<engine::SpriteRenderer>(&arc);
    ring.currExpression = engine::Ref<engine::SpriteRenderer>(&faceSprite);
    ring.expressions = std::move(pictures);
    return {&ring, &arc, &faceSprite};
}

} // namespace

TEST_F(CharactersTest, APatienceRingEmptiesShowsItsPicturesAndCallsBack) {
    // Made before the first frame: the wait starts at real time 0, so its steps can be read at
    // exact times.
    Ring r = MakeRing({"face_0", "face_1", "face_2", "face_3", "face_4"});
    ASSERT_EQ(r.ring->startTime, 0.0f);
    int exhausted = 0;
    r.ring->ResetTime(10.0f, [&exhausted] { ++exhausted; });
    EXPECT_EQ(r.arc->color, engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    r.ring->Progress();
    EXPECT_EQ(r.face->sprite, "face_0") << "at 0 s";
    EXPECT_FLOAT_EQ(r.arc->material.GetFloat("_Arc2"), 360.0f);
    // Moving the start back 5 s stands for 5 s of waiting while the clock is still at 0. Half of
    // the 10 s is gone, so the arc is 360 / 2 = 180 and the middle one of the five pictures shows.
    // The start goes back to 0 afterwards, or the callback would come 5 s early.
    r.ring->startTime = -5.0f;
    r.ring->Progress();
    EXPECT_EQ(r.face->sprite, "face_2") << "at 5 s";
    EXPECT_FLOAT_EQ(r.arc->material.GetFloat("_Arc2"), 180.0f);
    r.ring->startTime = 0.0f;

    // The physics steps: the callback comes at the first one past 9.9 s, once.
    RunFor(9.88f);
    EXPECT_EQ(exhausted, 0);
    EXPECT_TRUE(r.ring->IsWaiting);
    EXPECT_EQ(r.face->sprite, "face_4");
    // The clock goes from 9.88 to 9.94 s. The ring counts as empty 0.1 s before its full 10 s, and
    // the two readings lie on either side of that point.
    RunFor(0.06f);
    EXPECT_EQ(exhausted, 1) << "just after 9.9 s";
    EXPECT_FALSE(r.ring->IsWaiting);
    RunFor(1.0f);
    EXPECT_EQ(exhausted, 1);
}

TEST_F(CharactersTest, NoPatienceRunsOutAtOnceAndNoPicturesShowNone) {
    // Zero, negative and not-a-number waits all count as already over. Dividing by zero or by NaN
    // could give an arc that is not finite, hence the check on it below.
    for (const float seconds : {0.0f, -3.0f, std::nanf("")}) {
        SCOPED_TRACE(seconds);
        Ring r = MakeRing({});
        r.face->sprite = "before";
        int exhausted = 0;
        r.ring->ResetTime(seconds, [&exhausted] { ++exhausted; });
        RunFrames(2); // at least one physics step
        EXPECT_EQ(exhausted, 1);
        EXPECT_EQ(r.face->sprite, "before");
        const float arc = r.arc->material.GetFloat("_Arc2");
        EXPECT_TRUE(std::isfinite(arc));
        // The callback refers to `exhausted`, which dies with this pass of the loop, so the ring
        // that holds the callback must go first.
        engine::DestroyImmediate(r.ring->gameObject());
    }
}

TEST_F(CharactersTest, SeatsAcceptSitAndFree) {
    WriteCharacterStory(story_test::json::array());
    MakeController();
    engine::GameObject& world = MakeWorld();
    RunFrames(2);
    engine::GameObject* tableObject = engine::GameObject::Find("Table_A");
    ASSERT_NE(tableObject, nullptr);
    CharacterSitPlace& table = *tableObject->GetComponent<CharacterSitPlace>();
    EXPECT_EQ(table.Id, "Table_A");
    ASSERT_EQ(table.SitPlaces.size(), 2u);
    EXPECT_FALSE(table.SitPlaces[0].OverLayingSprite->activeSelf());

    CharacterController& nella = FigureOf(world, "Nella");
    CharacterController& dario = FigureOf(world, "Dario");
    CharacterController& corvin = FigureOf(world, "Corvin");
    ZLTData::Final::TimeManagement row;
    row.Person = "Nella";
    // Accepting a figure already takes the seat and stores its row. Sitting is a separate step
    // that sets the animator's flag, turns root motion off and shows the seat's overlay.
    CharacterSitPlace::SitPlace* first = table.AcceptHabitant(nella, row);
    ASSERT_EQ(first, &table.SitPlaces[0]);
    EXPECT_EQ(first->Habitant.second.Person, "Nella");
    table.MakeHabitantSit(nella, row, *first);
    EXPECT_TRUE(nella.m_Animator->GetBool("Sit"));
    EXPECT_FALSE(nella.m_Animator->applyRootMotion);
    EXPECT_TRUE(first->OverLayingSprite->activeSelf());
    // Dario never sits, yet accepting him fills the table of two, and Corvin gets null. The row
    // still names Nella: the seat goes by what is free, not by the person in the row.
    EXPECT_EQ(table.AcceptHabitant(dario, row), &table.SitPlaces[1]);
    EXPECT_FALSE(table.HasMorePlace());
    EXPECT_EQ(table.AcceptHabitant(corvin, row), nullptr);

    table.FreeHabitant(corvin); // holds none: nothing
    EXPECT_FALSE(table.HasMorePlace());
    // Freeing Nella opens seat 0 while Dario keeps seat 1, so the next figure gets the first seat
    // again.
    table.FreeHabitant(nella);
    EXPECT_TRUE(table.HasMorePlace());
    EXPECT_FALSE(table.SitPlaces[0].OverLayingSprite->activeSelf());
    EXPECT_EQ(table.AcceptHabitant(corvin, row), &table.SitPlaces[0]);
}

// The head look-at in the IK pass of an animator of one layer with an IK pass.
class LookAtTest : public CharactersTest {
protected:
    void SetUp() override {
        CharactersTest::SetUp();
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->name = "Head";
        engine::AnimatorLayerData layer;
        // The look-at does its work in the IK pass, which this flag gives the layer.
        layer.ikPass = true;
        layer.states.push_back(engine::AnimatorStateData{});
        controller->layers.push_back(layer);
        figure = &engine::GameObject::Create("Figure");
        animator = &figure->AddComponent<engine::Animator>();
        animator->SetController(controller);
        head = &engine::GameObject::Create("Head", figure->transform());
        // Head and target share a height of 1.5, so the turn is purely sideways and the direction
        // to the target is exactly +x.
        head->transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
        target = &engine::GameObject::Create("Target");
        target->transform().SetPosition({5.0f, 1.5f, 0.0f}); // at right angles to the figure's forward
    }
    engine::GameObject* figure = nullptr;
    engine::Animator* animator = nullptr;
    engine::GameObject* head = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(LookAtTest, TheLookTurnsAndWeighsInAtItsRates) {
    LookAt& look = figure->AddComponent<LookAt>();
    look.head = engine::Ref<engine::Transform>(&head->transform());
    look.lookAtTransform = engine::Ref<engine::Transform>(&target->transform());
    RunFrames(1); // Start, then the first pass
    const float dt = 1.0f / 60.0f;
    const engine::Vector3 from = head->transform().position();
    const auto angleToTarget = [&] {
        return std::acos(glm::dot(glm::normalize(look.lookAtPosition - from), engine::Vector3(1.0f, 0.0f, 0.0f)));
    };
    const float right = engine::Mathf::PI / 2.0f;
    // One frame turns the look by 6.28 / 60, about 0.105 rad, of the 1.571 to go, and raises the
    // weight by (1/60) / 0.2, about 0.083.
    EXPECT_NEAR(angleToTarget(), right - 6.28f * dt, 1e-3f);
    EXPECT_NEAR(look.lookAtWeight, dt / 0.2f, 1e-4f);
    EXPECT_NEAR(animator->lookAt().weight, look.lookAtWeight, 1e-6f);
    EXPECT_FLOAT_EQ(animator->lookAt().bodyWeight, 0.2f);
    EXPECT_FLOAT_EQ(animator->lookAt().headWeight, 0.5f);
    EXPECT_FLOAT_EQ(animator->lookAt().eyesWeight, 0.7f);
    // Sixteen frames have now passed. The weight needs 12 and the quarter turn just over 15, so
    // both have reached their ends and stay there.
    RunFrames(15);
    EXPECT_NEAR(look.lookAtWeight, 1.0f, 1e-4f) << "0.2 s to full weight";
    EXPECT_NEAR(angleToTarget(), 0.0f, 1e-3f) << "a quarter turn in 0.25 s";

    look.ResetLookAt();
    EXPECT_EQ(look.lookAtTransform.Get(), nullptr);
    EXPECT_FALSE(look.looking);
    EXPECT_FLOAT_EQ(look.lookAtWeight, 0.0f);
}

TEST_F(LookAtTest, WithoutAHeadItSwitchesItselfOff) {
    // No head is set, so the component logs the message at its start and disables itself.
    LookAt& look = figure->AddComponent<LookAt>();
    RunFrames(1);
    EXPECT_TRUE(log.Contains("No head transform - LookAt disabled"));
    EXPECT_FALSE(look.enabled());
    log.Clear();
}

TEST_F(CharactersTest, AFigureWithoutAgentAnimatorOrCalloutsSkipsThoseSteps) {
    WriteCharacterStory(story_test::json::array());
    MakeController();
    engine::GameObject& go = engine::GameObject::Create("Bare");
    CharacterController& bare = go.AddComponent<CharacterController>();
    engine::Transform& place = MakePlace("Place", {3.0f, 0.0f, 0.0f});
    RunFrames(1);
    bare.WalkToPoint(&place, false);
    bare.WalkToPoint(nullptr, true);
    bare.PlaySpecialAnimation(SpecialAnimations::CLEANING);
    bare.ResetSepecialAnimation();
    bare.HasFood(true);
    bare.SetupForFoodDemand("dish");
    bare.SetupWaitingForOrder();
    bare.ClearCallouts();
    bare.OrderComplete();
    // Left on while a second passes, so that the frame updates, too, meet the missing agent and
    // animator.
    bare.TurningOnSpot = true;
    RunFor(1.0f);
    EXPECT_FALSE(bare.isWalkingGameLogic);
    EXPECT_EQ(bare.transform().position(), engine::Vector3(0.0f));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST_F(CharactersTest, LocomotionDampsByTheStateShown) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "Locomotion";
    for (const char* name : {"Speed", "AngularSpeed", "Direction"}) {
        engine::AnimatorParameter p;
        p.name = name;
        p.nameHash = engine::Animator::StringToHash(name);
        controller->parameters.push_back(p);
    }
    engine::AnimatorLayerData layer;
    for (const char* name : {"Locomotion.Idle", "Locomotion.Run"}) {
        engine::AnimatorStateData s;
        s.name = name;
        // Cuts off "Locomotion.", 11 characters, which leaves "Idle" or "Run". Name, short name
        // and full path each need their hash filled in, since the state is built by hand here.
        s.shortName = std::string(name).substr(11);
        s.fullPath = std::string("Base Layer.") + name;
        s.nameHash = engine::Animator::StringToHash(s.name);
        s.shortNameHash = engine::Animator::StringToHash(s.shortName);
        s.fullPathHash = engine::Animator::StringToHash(s.fullPath);
        layer.states.push_back(s);
    }
    controller->layers.push_back(layer);
    engine::GameObject& go = engine::GameObject::Create("Runner");
    engine::Animator& animator = go.AddComponent<engine::Animator>();
    animator.SetController(controller);
    RunFrames(1);
    Locomotion locomotion(&animator);
    // The first state is the idle one, where values are set directly. The angular speed is the
    // direction over 0.2 s, so 0.5 gives 2.5.
    locomotion.Do(2.0f, 0.5f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 2.0f) << "no damping while idle";
    EXPECT_FLOAT_EQ(animator.GetFloat("AngularSpeed"), 0.5f / 0.2f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Direction"), 0.5f);
    // The frame after Play lets the animator enter the running state. Damped values then go only
    // part of the way: speed from 2 towards 4, angular speed from 2.5 towards 1 / 0.2 = 5. The
    // direction is not damped and arrives at once.
    animator.Play("Locomotion.Run", 0);
    RunFrames(1);
    locomotion.Do(4.0f, 1.0f);
    EXPECT_GT(animator.GetFloat("Speed"), 2.0f);
    EXPECT_LT(animator.GetFloat("Speed"), 4.0f) << "damped while running";
    EXPECT_LT(animator.GetFloat("AngularSpeed"), 5.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Direction"), 1.0f);
}
