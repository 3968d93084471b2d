/*
 * Pins down when a behaviour's callbacks run and when references to a destroyed object go null.
 * The test behaviours write lines such as "R:Update" into the shared Journal(), and the order
 * tests compare it with an expected list after driving the engine through RunFrames or RunFor. The
 * journal is emptied before each test and often again between steps, so an expected list usually
 * covers just the latest step. The later tests turn to slot reuse in the object table, exceptions
 * thrown by callbacks, fixed steps and destruction that is pending on a whole subtree.
 */
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <algorithm>
#include <stdexcept>

using namespace engine;

namespace {

// Writes every callback to the journal; optional routines show where they resume.
class Recorder : public Behaviour {
    ENGINE_OBJECT(Recorder, Behaviour)

public:
    std::string tag_ = "R";
    // These flags are off by default, so a plain Recorder only logs; a test must set them before
    // the callback that reads them runs.
    bool routineInStart = false;
    bool endOfFrameInUpdate = false;
    bool destroySelfInAwake = false;

    void Note(const std::string& what) { Journal().push_back(tag_ + ":" + what); }

    void Awake() override {
        Note("Awake");
        if (destroySelfInAwake)
            Destroy(gameObject());
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (routineInStart)
            StartCoroutine(Frames());
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (endOfFrameInUpdate) {
            // Cleared before the routine starts, because Update runs again next frame and would
            // start another one.
            endOfFrameInUpdate = false;
            StartCoroutine(EndOfFrame());
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    Routine Frames() {
        Note("routine begin");
        // The single frame wait splits the routine in two: the first note is written inside
        // StartCoroutine, the second when the next frame resumes it.
        co_yield Yield();
        Note("routine frame 2");
    }
    Routine EndOfFrame() {
        co_yield WaitForEndOfFrame();
        Note("end of frame");
    }
};

ENGINE_REGISTER(Recorder) {}

// Overrides nothing per frame: must stay out of the Update list.
class Quiet : public Behaviour {
    ENGINE_OBJECT(Quiet, Behaviour)
};

ENGINE_REGISTER(Quiet) {}

class Thrower : public Behaviour {
    ENGINE_OBJECT(Thrower, Behaviour)

public:
    void Update() override { throw std::runtime_error("boom"); }
};

ENGINE_REGISTER(Thrower) {}

// Counts its fixed steps and checks that each one sees the game time one fixed step on.
class Stepper : public Behaviour {
    ENGINE_OBJECT(Stepper, Behaviour)

public:
    int steps = 0;
    int uneven = 0;
    float last = 0.0f;
    void FixedUpdate() override {
        // The exact float comparison needs a step length and times that are binary fractions, such
        // as multiples of 1/128 s; with 1/60 s, rounding alone would count as uneven. The first
        // step has no predecessor and is skipped.
        if (steps > 0 && Time::time() - last != Time::fixedDeltaTime())
            ++uneven;
        last = Time::time();
        ++steps;
    }
};

ENGINE_REGISTER(Stepper) {}

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
    }
};

} // namespace

TEST_F(LifecycleTest, CallbackOrderOfAFrame) {
    // Equal to the length of a fixture frame, so one FixedUpdate falls in each frame and the
    // expected lists can name it once.
    Time::SetFixedDeltaTime(1.0f / 60.0f);
    GameObject& go = GameObject::Create("A");
    auto& r = go.AddComponent<Recorder>();
    r.routineInStart = true;
    r.endOfFrameInUpdate = true;
    // Awake and OnEnable run inside AddComponent; Start never inside the creating call.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R:Awake", "R:OnEnable"}));
    Journal().clear();

    RunFrames(1);
    // Start calls StartCoroutine, which runs the routine up to its first yield at once, so
    // "routine begin" stands before even FixedUpdate.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R:Start", "R:routine begin", "R:FixedUpdate", "R:Update",
                                                   "R:LateUpdate", "R:end of frame"}));
    Journal().clear();
    RunFrames(1);
    // A frame wait yielded in frame N resumes in frame N+1's routine phase, after Update.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R:FixedUpdate", "R:Update", "R:routine frame 2", "R:LateUpdate"}));
}

TEST_F(LifecycleTest, PerFrameCallbacksRunInCreationOrderAndOnlyForOverriders) {
    for (const char* name : {"first", "second", "third"}) {
        auto& r = GameObject::Create(name).AddComponent<Recorder>();
        r.tag_ = name;
    }
    GameObject::Create("quiet").AddComponent<Quiet>();
    EXPECT_FALSE(Quiet::StaticType().callbacks.update);
    EXPECT_TRUE(Recorder::StaticType().callbacks.update);
    RunFrames(1);
    Journal().clear();
    RunFrames(1);
    std::vector<std::string> updates;
    // The colon in the search text keeps "first:FixedUpdate" and "first:LateUpdate" out, since
    // there the word Update doesn't follow a colon.
    for (const auto& line : Journal())
        if (line.find(":Update") != std::string::npos)
            updates.push_back(line);
    EXPECT_EQ(updates, (std::vector<std::string>{"first:Update", "second:Update", "third:Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivationAndEnableChangesAreEffectiveOnly) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("child", parent.transform());
    // The child is active itself but its parent is not, so adding the component runs no callback;
    // Awake waits until the whole chain of parents is active.
    child.AddComponent<Recorder>();
    EXPECT_TRUE(Journal().empty());

    parent.SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R:Awake", "R:OnEnable"}));
    Journal().clear();

    child.SetActive(false);
    child.SetActive(false);
    parent.SetActive(false); // the child is already inactive: no second OnDisable
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R:OnDisable"}));
    Journal().clear();
    parent.SetActive(true); // child still inactive itself
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(child.activeInHierarchy());
}

TEST_F(LifecycleTest, DisabledBehaviourLosesUpdateButGetsStartWhenEnabled) {
    GameObject& go = GameObject::Create("A");
    auto& r = go.AddComponent<Recorder>();
    // Disabled before its first frame, so Start is still owed. No frame pays it while the
    // behaviour is disabled; the first frame after enabling does, ahead of that frame's
    // FixedUpdate and Update.
    r.SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R:Awake", "R:OnEnable", "R:OnDisable"}));
    Journal().clear();
    RunFrames(2);
    EXPECT_TRUE(Journal().empty());
    r.SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"R:OnEnable", "R:Start", "R:FixedUpdate", "R:Update", "R:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheDestructionPoint) {
    GameObject& go = GameObject::Create("doomed");
    // The child's Recorder is added before the parent's. Per-frame callbacks therefore list C
    // first, in creation order, while the teardown lists R first, in hierarchy order, and the two
    // rules can be told apart.
    GameObject::Create("child", go.transform()).AddComponent<Recorder>().tag_ = "C";
    auto& r = go.AddComponent<Recorder>();
    Ref<GameObject> ref(go);
    Ref<Recorder> rr(r);
    RunFrames(1);
    Journal().clear();

    // Destroy only marks the object. Until the destruction point it stays valid, can be found by
    // name and gets its callbacks; of the three checks below, only IsDestroying shows the call.
    Destroy(go);
    EXPECT_TRUE(ref.IsValid());
    EXPECT_TRUE(go.IsDestroying());
    EXPECT_EQ(GameObject::Find("doomed"), &go); // still found until the destruction point
    RunFrames(1);
    EXPECT_FALSE(ref.IsValid());
    EXPECT_FALSE(rr.IsValid());
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
    // The frame still ran its Update; then all OnDisable, then all OnDestroy, parents first.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"C:FixedUpdate", "R:FixedUpdate", "C:Update", "R:Update", "C:LateUpdate",
                                        "R:LateUpdate", "R:OnDisable", "C:OnDisable", "R:OnDestroy", "C:OnDestroy"}));
    // Following a Ref whose object is gone throws instead of handing out a null or stale pointer.
    EXPECT_THROW(rr->Update(), MissingReference);
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
    GameObject& go = GameObject::Create("later");
    Ref<GameObject> ref(go);
    // The delay counts 0.5 s of game time: 0.4 s leaves it 0.1 s short, the frozen second adds
    // nothing, and the last 0.2 s brings the total to 0.6 s.
    Destroy(go, 0.5f);
    RunFor(0.4f);
    EXPECT_TRUE(ref.IsValid());
    Time::SetTimeScale(0.0f);
    RunFor(1.0f);
    EXPECT_TRUE(ref.IsValid()); // game time is frozen
    Time::SetTimeScale(1.0f);
    RunFor(0.2f);
    EXPECT_FALSE(ref.IsValid());
}

TEST_F(LifecycleTest, DestroyedInItsOwnAwakeGetsNoStart) {
    // Built detached so that Awake waits for AddRoot. On an object already in an active scene it
    // would run inside AddComponent, before the flag could be set.
    auto detached = GameObject::CreateDetached("selfish");
    detached->AddComponent<Recorder>().destroySelfInAwake = true;
    GameObject& go = SceneManager::GetActiveScene().AddRoot(std::move(detached));
    Ref<GameObject> ref(go);
    RunFrames(2);
    EXPECT_FALSE(ref.IsValid());
    // The object is only marked during Awake, so OnEnable still follows. Start is then withheld
    // and with it the per-frame callbacks, unlike for the objects in
    // DestroyIsDeferredToTheDestructionPoint, which had started before they were marked.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R:Awake", "R:OnEnable", "R:OnDisable", "R:OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateClearsRefsAtOnceAndComponentsCanGo) {
    GameObject& go = GameObject::Create("now");
    auto& r = go.AddComponent<Recorder>();
    auto& q = go.AddComponent<Quiet>();
    Ref<Quiet> qr(q);
    // Destroying one component leaves its object and the other component alive; the Ref and
    // GetComponent must both lose it with no frame in between.
    DestroyImmediate(q);
    EXPECT_FALSE(qr.IsValid());
    EXPECT_EQ(go.GetComponent<Quiet>(), nullptr);
    Ref<Recorder> rr(r);
    DestroyImmediate(go);
    EXPECT_FALSE(rr.IsValid());
    // No frame runs in this test, so OnDestroy as the last entry shows that the teardown was
    // completed inside the DestroyImmediate call.
    EXPECT_EQ(Journal().back(), "R:OnDestroy");
}

TEST_F(LifecycleTest, RefToAReusedSlotStaysNull) {
    GameObject& a = GameObject::Create("a");
    const ObjectHandle old = a.GetHandle();
    Ref<GameObject> ref(a);
    DestroyImmediate(a);
    // The memory of an object destroyed at once waits for a safe point, so a frame passes before
    // the new objects are made.
    RunFrames(1);
    // Objects made now take freed slots; the old Ref must not see them.
    for (int i = 0; i < 8; ++i)
        GameObject::Create("b" + std::to_string(i));
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(ref, nullptr);
    (void)old;
}

TEST_F(LifecycleTest, GenerationWrapSkipsTheNullGeneration) {
    auto probe = std::make_unique<Object>("probe");
    const std::uint32_t index = probe->GetHandle().index;
    probe.reset();
    // This is the largest 32-bit value: one more increment gives 0, the generation of a null
    // handle. An object that got it would look like null, so the table has to skip it.
    ObjectDB::SetGenerationForTest(index, 0xFFFFFFFFu);
    auto wrapped = std::make_unique<Object>("wrapped");
    // The rest of the test depends on the same slot being used again, hence an ASSERT; with
    // another index the wrap would never be reached.
    ASSERT_EQ(wrapped->GetHandle().index, index);
    Ref<Object> last(*wrapped);
    wrapped.reset();
    auto next = std::make_unique<Object>("next");
    EXPECT_EQ(next->GetHandle().index, index);
    EXPECT_NE(next->GetHandle().generation, 0u);
    EXPECT_FALSE(last.IsValid());
}

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    GameObject::Create("bad").AddComponent<Thrower>();
    // Created after the thrower, so its Update comes later in the same list. It must still run,
    // and so must the LateUpdate phase after it.
    GameObject::Create("ok").AddComponent<Recorder>();
    RunFrames(1);
    EXPECT_TRUE(log.Contains("Exception in Thrower.Update on 'bad': boom"));
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "R:Update"), Journal().end());
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "R:LateUpdate"), Journal().end());
}

TEST_F(LifecycleTest, EveryDueFixedStepRunsInTheFrame) {
    // Binary fractions, so the expected counts are exact.
    Time::SetFixedDeltaTime(1.0f / 128.0f);
    auto& stepper = GameObject::Create("physics").AddComponent<Stepper>();
    // A frame spans 2, 4 or 8 fixed steps of 1/128 s, so 16 frames must add 32, 64 and 128 steps.
    // A limit on the steps of one frame, or one lost to rounding, would show in these counts.
    for (int perFrame : {2, 4, 8}) {
        SCOPED_TRACE(perFrame);
        fixedClock->SetStep(perFrame / 128.0);
        const int before = stepper.steps;
        RunFrames(16);
        EXPECT_EQ(stepper.steps - before, 16 * perFrame);
        EXPECT_EQ(Time::fixedTime(), Time::time()); // fixed time keeps up with game time
    }
    EXPECT_EQ(stepper.uneven, 0);
    // Within a fixed step Time::time() gives that step's time, which Stepper relies on; the flag
    // must be down again once the frame has ended.
    EXPECT_FALSE(Time::inFixedTimeStep());
}

TEST_F(LifecycleTest, ADestroyPendingOnAnAncestorIsPendingOnItsSubtree) {
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child", root.transform());
    GameObject& grandchild = GameObject::Create("grandchild", child.transform());
    GameObject& leaving = GameObject::Create("leaving", root.transform());
    GameObject& other = GameObject::Create("other");
    Ref<GameObject> grandchildRef(grandchild), leavingRef(leaving);

    // Whether a descendant is being destroyed depends on its ancestors at the moment of asking.
    // That covers 'grandchild' two levels down, and it lets 'leaving' escape simply by getting a
    // new parent.
    Destroy(root);
    EXPECT_TRUE(child.IsDestroying());
    EXPECT_TRUE(grandchild.IsDestroying());
    EXPECT_FALSE(other.IsDestroying());
    // Moved out before the destruction point, it is no longer part of the doomed tree.
    leaving.transform().SetParent(&other.transform());
    EXPECT_FALSE(leaving.IsDestroying());

    RunFrames(1);
    EXPECT_FALSE(grandchildRef.IsValid());
    EXPECT_TRUE(leavingRef.IsValid());
}
