/*
 * Checks an Animator against controllers given as JSON text: state changes, conditions, triggers,
 * layers, warnings, root motion, the IK pass and enabling. The fixture loads the text into
 * AnimationLibrary before a test, then Make builds an object whose Animator looks its controller
 * up there by name. A test sets parameters or asks for a state, moves time on, and reads the
 * result back. Time moves either through RunFrames, at 60 frames per second, or through Advance
 * with an exact step. Requests take effect at the next update, so reads made before it still show
 * the old state.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationLibrary.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Takes the animator's root motion and look-at passes.
class AnimatorHooks : public Behaviour {
    ENGINE_OBJECT(AnimatorHooks, Behaviour)

public:
    // Layers in call order, so a repeated or swapped pass shows up as well as a missing one.
    std::vector<int> ikLayers;
    int moves = 0;
    // Sum of the per-frame deltas; it equals the whole distance only if each frame's motion is
    // handed over exactly once.
    Vector3 motion{0.0f};
    std::vector<std::string> events;

    // While this Behaviour is enabled, its taking the motion keeps applyRootMotion from moving the
    // transform, so the distance has to be added up here.
    void OnAnimatorMove() override {
        ++moves;
        motion += GetComponent<Animator>()->deltaPosition();
    }
    void OnAnimatorIK(int layer) override {
        ikLayers.push_back(layer);
        Animator* a = GetComponent<Animator>();
        a->SetLookAtWeight(0.8f, 0.2f, 0.5f, 0.7f, 0.5f);
        a->SetLookAtPosition({1.0f, 2.0f, 3.0f});
    }
    // Reached by name from Walk's event at time 0.25, not called from C++.
    void Step() { events.push_back("Step"); }
};

// The string has to match the "function" of the event in kControllers, since that is how the event
// finds the method.
ENGINE_REGISTER(AnimatorHooks) { type.Method("Step", &AnimatorHooks::Step); }

// Arms, Face and Timed name no default state; Timed starts in Intro, the first one listed. Walk's
// way back to Idle has no duration and so lands at once, while Idle to Walk blends for 0.25 s.
// Face gives no weight, which reads back as 0. Tests depend on these lengths and times, so a
// change here moves their frame counts.
constexpr const char* kControllers = R"({
  "controllers": {
    "Walker": {
      "parameters": [
        {"name": "Speed", "type": "float"},
        {"name": "Kick", "type": "trigger"},
        {"name": "Sit", "type": "bool"},
        {"name": "Mood", "type": "int", "default": 2}
      ],
      "layers": [
        {"name": "Base Layer", "ikPass": true, "default": "Idle", "states": {
          "Idle": {"length": 1, "loop": true, "transitions": [
            {"to": "Walk", "when": [["Speed", "greater", 0.5]], "duration": 0.25}]},
          "Walk": {"length": 1, "loop": true, "rootMotion": {"velocity": [0, 0, 2]},
                   "events": [{"time": 0.25, "function": "Step"}],
                   "transitions": [{"to": "Idle", "when": [["Speed", "less", 0.5]]}]},
          "Hit": {"length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1}]}
        }, "anyState": [{"to": "Hit", "when": [["Kick", "if"]], "canTransitionToSelf": false}]},
        {"name": "Arms", "weight": 0.5, "states": {"Rest": {"length": 1}}},
        {"name": "Face", "ikPass": true, "states": {"Calm": {"length": 1}}}
      ]
    },
    "Timed": {
      "parameters": [{"name": "Go", "type": "bool"}],
      "layers": [{"states": {
        "Intro": {"length": 1, "transitions": [{"to": "Main", "exitTime": 0.75}]},
        "Main": {"length": 1, "loop": true, "transitions": [{"to": "End", "when": [["Go", "if"]], "exitTime": 0.5}]},
        "End": {"length": 1}
      }}]
    }
  }
})";

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // library without these controllers.
        ASSERT_EQ(AnimationLibrary::LoadText(kControllers, "controllers.json"), 0);
    }

    // The object stays inactive until the controller is set, so activation finds it and enters the
    // default states; callers may read states without running a frame first. The object itself
    // comes back through go.
    Animator& Make(const char* controller, GameObject*& go) {
        go = &GameObject::Create("Figure");
        go->SetActive(false);
        go->AddComponent<AnimatorHooks>();
        auto& a = go->AddComponent<Animator>();
        a.controller = controller;
        go->SetActive(true);
        return a;
    }

    // Looks at the current state only. During a timed transition that is still the source, so a
    // target counts as "in" once the transition is over.
    static bool In(const Animator& a, const char* state, int layer = 0) {
        return a.GetCurrentAnimatorStateInfo(layer).IsName(state);
    }
};

TEST_F(AnimatorTest, TransitionsFollowConditionsAndTakeTheirTime) {
    GameObject* go = nullptr;
    Animator& a = Make("Walker", go);
    const AnimatorStateInfo idle = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(idle.IsName("Idle"));
    EXPECT_TRUE(idle.IsName("Base Layer.Idle"));
    EXPECT_EQ(idle.shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_EQ(idle.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
    EXPECT_FALSE(idle.IsName("Walk"));

    a.SetFloat("Speed", 1.0f);
    RunFrames(1);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(In(a, "Idle")); // the source shows until the transition lands
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Walk"));
    // Walk already plays while it blends in: 16 frames are 0.267 s of a 1 s state, which is within
    // 0.02 of the 0.25 expected below.
    RunFrames(16); // past its 0.25 s
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(In(a, "Walk"));
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 0.02f);

    a.SetFloat("Speed", 0.0f);
    RunFrames(1);
    EXPECT_TRUE(In(a, "Idle")); // no duration: at once
    EXPECT_FALSE(a.IsInTransition(0));
}

// A trigger reads as a bool that the transition using it clears. Resetting it before the next
// update means no transition ever sees it.
TEST_F(AnimatorTest, ATriggerIsConsumedOnceAndResetTriggerTakesItBack) {
    GameObject* go = nullptr;
    Animator& a = Make("Walker", go);
    a.SetTrigger("Kick");
    a.ResetTrigger("Kick");
    RunFrames(2);
    EXPECT_TRUE(In(a, "Idle"));

    a.SetTrigger("Kick");
    EXPECT_TRUE(a.GetBool("Kick"));
    RunFrames(1);
    EXPECT_TRUE(In(a, "Hit"));
    EXPECT_FALSE(a.GetBool("Kick")); // the transition took it
    RunFrames(31);                   // Hit's 0.5 s run out: back to Idle, and the trigger does not fire again
    EXPECT_TRUE(In(a, "Idle"));
    RunFrames(5);
    EXPECT_TRUE(In(a, "Idle"));

    // A trigger no transition can take stays set until one can.
    a.SetTrigger("Kick");
    RunFrames(1);
    a.SetTrigger("Kick"); // Hit may not go to itself
    RunFrames(10);
    EXPECT_TRUE(In(a, "Hit"));
    EXPECT_TRUE(a.GetBool("Kick"));
    // With the 10 frames before, this makes 35. Hit's 0.5 s end after about 30, Idle follows, and
    // the waiting trigger then sends Idle to Hit through the any-state transition, which clears
    // it.
    RunFrames(25); // Hit -> Idle -> Hit again
    EXPECT_TRUE(In(a, "Hit"));
    EXPECT_FALSE(a.GetBool("Kick"));
}

// Builds a two-state controller for each row, where A goes to B under the row's condition.
// "greater" is strict: 0.5 against 0.5 and 3 against 3 both stay in A.
TEST_F(AnimatorTest, ConditionModesCompareTheParameter) {
    struct Case {
        const char* type;
        const char* condition;
        const char* set; // how the test sets P
        // One float carries the value for the three setters: 3.0 is cast to the integer 3, and for
        // a bool anything but 0 is true.
        float value;
        bool moves;
    };
    const Case cases[] = {
        {"float", R"(["P", "greater", 0.5])", "float", 0.6f, true},
        {"float", R"(["P", "greater", 0.5])", "float", 0.5f, false},
        {"float", R"(["P", "less", 0.5])", "float", 0.4f, true},
        {"int", R"(["P", "equals", 3])", "int", 3.0f, true},
        {"int", R"(["P", "equals", 3])", "int", 4.0f, false},
        {"int", R"(["P", "notequal", 3])", "int", 4.0f, true},
        {"int", R"(["P", "greater", 3])", "int", 3.0f, false},
        {"bool", R"(["P", "if"])", "bool", 1.0f, true},
        {"bool", R"(["P", "ifnot"])", "bool", 1.0f, false},
        {"bool", R"(["P", "ifnot"])", "bool", 0.0f, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.condition + " with " + std::to_string(c.value));
        // Each row gets its own name, Cond0, Cond1 and so on, so Make cannot pick up the
        // controller of an earlier row.
        const std::string name = "Cond" + std::to_string(n++);
        const std::string json =
            std::string(R"({"controllers": {")") + name + R"(": {"parameters": [{"name": "P", "type": ")" + c.type +
            R"("}], "layers": [{"states": {"A": {"length": 1, "transitions": [{"to": "B", "when": [)" + c.condition +
            R"(]}]}, "B": {"length": 1}}}]}}})";
        ASSERT_EQ(AnimationLibrary::LoadText(json, name), 0);
        GameObject* go = nullptr;
        Animator& a = Make(name.c_str(), go);
        if (std::string(c.set) == "float")
            a.SetFloat("P", c.value);
        else if (std::string(c.set) == "int")
            a.SetInteger("P", static_cast<int>(c.value));
        else
            a.SetBool("P", c.value != 0.0f);
        // The transition has no duration, so one small step is enough to both start and finish it.
        a.Advance(0.01f);
        EXPECT_EQ(In(a, "B"), c.moves);
        // Removed at once, so that no animator from an earlier row lives on into the next.
        DestroyImmediate(*go);
    }
}

// Each state here lasts 1 s, so seconds and normalized time are the same number. Intro leaves at
// 0.75: a total of 0.7 is too early, 0.8 is past it.
TEST_F(AnimatorTest, ExitTimesWaitForTheirPointInTheState) {
    GameObject* go = nullptr;
    Animator& a = Make("Timed", go);
    a.Advance(0.7f);
    EXPECT_TRUE(In(a, "Intro"));
    a.Advance(0.1f);
    EXPECT_TRUE(In(a, "Main"));
    // A looping state's exit time below 1 comes once per loop, and the condition must hold then.
    a.Advance(0.6f); // passes 0.5 with Go false
    a.SetBool("Go", true);
    // Main is now at about 0.9. Go is true, but the exit point at 0.5 has gone by, and a true
    // condition alone does not open the transition before 1.5.
    a.Advance(0.3f);
    EXPECT_TRUE(In(a, "Main"));
    a.Advance(0.7f); // 1.6 -> the next pass's 0.5
    EXPECT_TRUE(In(a, "End"));
}

// The damped SetFloat moves part of the way on each call, so it has to be called every frame with
// that frame's time step.
TEST_F(AnimatorTest, DampedFloatsConvergeWithoutOvershoot) {
    GameObject* go = nullptr;
    Animator& a = Make("Walker", go);
    const float dt = 1.0f / 60.0f;
    float last = 0.0f;
    a.SetFloat("Speed", 1.0f, 0.1f, dt);
    EXPECT_GT(a.GetFloat("Speed"), 0.0f);
    EXPECT_LT(a.GetFloat("Speed"), 0.2f); // a step, not a jump
    // Sixty more steps make 1 s, ten times the damp time. Equal neighbours are allowed because
    // steps close to the target may be too small to change a float.
    for (int i = 0; i < 60; ++i) {
        a.SetFloat("Speed", 1.0f, 0.1f, dt);
        const float v = a.GetFloat("Speed");
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
    }
    EXPECT_NEAR(last, 1.0f, 1e-3f);
    a.SetFloat("Speed", 0.25f, 0.0f, dt); // no damp time: at once
    EXPECT_EQ(a.GetFloat("Speed"), 0.25f);
    a.SetFloat("Speed", 5.0f, 0.1f, 0.0f); // no time passed: no change
    EXPECT_EQ(a.GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, LayersPlayAndStatesQueue) {
    GameObject* go = nullptr;
    Animator& a = Make("Walker", go);
    EXPECT_EQ(a.layerCount(), 3);
    EXPECT_EQ(a.GetLayerIndex("Arms"), 1);
    EXPECT_EQ(a.GetLayerName(2), "Face");
    EXPECT_EQ(a.GetLayerWeight(1), 0.5f);
    EXPECT_EQ(a.GetLayerWeight(2), 0.0f);
    // Weights are clamped to at most 1, so 1.5 is stored as 1.
    a.SetLayerWeight(2, 1.5f);
    EXPECT_EQ(a.GetLayerWeight(2), 1.0f);
    a.SetLayerWeight(0, 0.0f);
    EXPECT_EQ(a.GetLayerWeight(0), 1.0f); // the base layer always counts
    EXPECT_TRUE(In(a, "Rest", 1));
    EXPECT_EQ(a.GetInteger("Mood"), 2);

    a.Play("Hit");
    EXPECT_TRUE(In(a, "Idle")); // at the next update
    RunFrames(1);
    EXPECT_TRUE(In(a, "Hit"));
    a.Play("Hit", 0, 0.5f);
    // A step of zero carries out the waiting Play without moving the state on, so the time read
    // back is the 0.5 asked for.
    a.Advance(0.0f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    a.CrossFadeInFixedTime("Idle", 0.2f);
    // Half of the 0.2 s fade, hence a transition time of 0.5.
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_NEAR(a.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-5f);
    EXPECT_TRUE(a.HasState(0, Animator::StringToHash("Hit")));
    EXPECT_FALSE(a.HasState(1, Animator::StringToHash("Hit")));
}

// The four calls fail in different ways: an unknown parameter, a parameter of another type, an
// unknown state and a layer out of range. Each one warns and changes nothing else the test relies
// on.
TEST_F(AnimatorTest, UnknownNamesWarnOnlyWithLogWarnings) {
    GameObject* go = nullptr;
    Animator& a = Make("Walker", go);
    a.SetFloat("Nope", 1.0f);
    a.SetBool("Speed", true);
    a.Play("Nowhere");
    a.SetLayerWeight(7, 1.0f);
    ASSERT_EQ(log.Count(LogType::Warning), 4);
    EXPECT_TRUE(log.Contains("Animator.SetFloat: 'Figure' has no parameter 'Nope'"));
    EXPECT_TRUE(log.Contains("Animator.SetBool: parameter 'Speed' of 'Figure' is a Float, not a Bool"));
    EXPECT_TRUE(log.Contains("Animator.Play: 'Figure' has no state 'Nowhere'"));
    log.Clear();
    a.logWarnings = false;
    a.SetFloat("Nope", 1.0f);
    a.Play("Nowhere");
    EXPECT_EQ(log.Count(LogType::Warning), 0);
    // Reading an unknown parameter gives 0, and with logWarnings off it adds nothing to the log
    // either.
    EXPECT_EQ(a.GetFloat("Nope"), 0.0f);
}

TEST_F(AnimatorTest, RootMotionGoesToOnAnimatorMoveOrToTheTransform) {
    GameObject* go = nullptr;
    Animator& a = Make("Walker", go);
    go->transform().SetEulerAngles({0.0f, 90.0f, 0.0f}); // facing +x
    a.applyRootMotion = true;
    // Walk returns to Idle when Speed is below 0.5, so Speed must be raised or the motion would
    // stop after Play.
    a.SetFloat("Speed", 1.0f);
    a.Play("Walk");
    RunFrames(30); // 0.5 s of walking at 2 units per second
    auto* hooks = go->GetComponent<AnimatorHooks>();
    EXPECT_EQ(hooks->moves, 30);
    EXPECT_NEAR(hooks->motion.x, 1.0f, 1e-3f);
    EXPECT_NEAR(hooks->motion.z, 0.0f, 1e-3f);
    EXPECT_NEAR(go->transform().position().x, 0.0f, 1e-6f); // the hook took it; nothing was applied
    EXPECT_EQ(hooks->events, (std::vector<std::string>{"Step"}));

    // Without a Behaviour that takes the motion, applyRootMotion moves the transform.
    hooks->SetEnabled(false);
    RunFrames(30);
    EXPECT_NEAR(go->transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(a.velocity().x, 2.0f, 1e-3f);
    // With neither a hook nor applyRootMotion the walk goes on but its motion is dropped, so x
    // stays at 1.
    a.applyRootMotion = false;
    RunFrames(30);
    EXPECT_NEAR(go->transform().position().x, 1.0f, 1e-3f);
}

// Only "Base Layer" and "Face" set ikPass, so each frame calls the hook for 0 and then 2. Face is
// called even though its weight is 0.
TEST_F(AnimatorTest, TheIKPassRunsForLayersThatAskForIt) {
    GameObject* go = nullptr;
    Animator& a = Make("Walker", go);
    RunFrames(2);
    EXPECT_EQ(go->GetComponent<AnimatorHooks>()->ikLayers, (std::vector<int>{0, 2, 0, 2}));
    const AnimatorLookAt& look = a.lookAt();
    EXPECT_EQ(look.weight, 0.8f);
    EXPECT_EQ(look.bodyWeight, 0.2f);
    EXPECT_EQ(look.headWeight, 0.5f);
    EXPECT_EQ(look.eyesWeight, 0.7f);
    EXPECT_EQ(look.clampWeight, 0.5f);
    EXPECT_EQ(look.position, Vector3(1.0f, 2.0f, 3.0f));
}

// By default, enabling again puts the parameters back to their defaults as well as the states:
// Mood goes from 9 to 2.
TEST_F(AnimatorTest, EnablingAgainStartsOverUnlessTheStateIsKept) {
    GameObject* go = nullptr;
    Animator& a = Make("Walker", go);
    a.SetInteger("Mood", 9);
    a.Play("Hit");
    RunFrames(1);
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_TRUE(In(a, "Idle"));
    EXPECT_EQ(a.GetInteger("Mood"), 2);

    a.keepAnimatorStateOnDisable = true;
    a.Play("Hit");
    a.SetInteger("Mood", 9);
    RunFrames(1);
    // Switches the whole object off this time, not just the component; the kept state has to
    // survive that way too.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(In(a, "Hit"));
    EXPECT_EQ(a.GetInteger("Mood"), 9);

    // Eleven frames in total are about 0.18 s, well inside Hit's 0.5 s, so the state cannot change
    // for another reason.
    RunFrames(10);
    const float t = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
    a.SetEnabled(false);
    RunFrames(10); // a disabled animator holds still
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, t);
}

// Queries and setters must work without a controller. Two setters and two frames together log a
// single warning.
TEST_F(AnimatorTest, WithoutAControllerEverythingAnswersEmpty) {
    GameObject& go = GameObject::Create("Bare");
    auto& a = go.AddComponent<Animator>();
    EXPECT_EQ(a.runtimeAnimatorController(), nullptr);
    EXPECT_EQ(a.layerCount(), 0);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    a.SetFloat("Speed", 1.0f);
    a.SetTrigger("Go");
    RunFrames(2);
    EXPECT_EQ(log.Count(LogType::Warning), 1); // one notice per animator
    // No enabling or frame is needed between naming a controller and the lookup that reports it
    // missing.
    a.controller = "Missing";
    EXPECT_EQ(a.layerCount(), 0);
    EXPECT_TRUE(log.Contains("Animator: the animation library has no controller 'Missing'"));
}

} // namespace
