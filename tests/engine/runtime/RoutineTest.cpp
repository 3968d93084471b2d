/*
 * Checks how routines start, wait, nest, stop and fail when a Host behaviour owns them, and how
 * Invoke calls methods by name. The routines above the tests write to the shared Steps() or to
 * counters passed by pointer; these counters belong to the test, so they can be read after a
 * routine's frame is gone. StartCoroutine runs a routine to its first real wait before it returns,
 * so several checks need no frame at all, and the others advance with RunFrames or RunFor. SetUp
 * empties Steps().
 */
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace engine;

namespace {

class Host : public Behaviour {
    ENGINE_OBJECT(Host, Behaviour)

public:
    int hidden = 0;
    // Handles of the routines started by Spawner's predicate, oldest first; Spawner counts back
    // from the end to find the one to stop.
    std::vector<RoutineHandle> spawned;
    void Hide() { ++hidden; }
    void CancelHide() { CancelInvoke("Hide"); }
};

ENGINE_REGISTER(Host) {
    // Invoke looks a method up by its string, so it must be registered here under that name; an
    // unknown name such as "Missing" only leads to a log message.
    type.Method("Hide", &Host::Hide);
    type.Method("CancelHide", &Host::CancelHide);
}

std::vector<std::string>& Steps() {
    static std::vector<std::string> steps;
    return steps;
}

// Counts how often its destructor ran (RAII inside a routine frame).
struct Guard {
    int* count;
    explicit Guard(int* c) : count(c) {}
    // Each instance counts, so a copy of a Guard would add a second count; the routines hold one
    // named instance each and the tests expect exactly 1.
    ~Guard() { ++*count; }
};

Routine Mark(std::string name) {
    Steps().push_back(name + " 1");
    co_yield Yield();
    Steps().push_back(name + " 2");
}

// The co_return is what makes this function a coroutine, although it never waits for anything.
Routine Empty() { co_return; }

Routine Parent() {
    Steps().push_back("parent before");
    co_yield Empty(); // an empty child costs no frame
    Steps().push_back("parent after empty");
    co_yield WaitUntil([] { return true; }); // a true predicate costs no frame
    Steps().push_back("parent after predicate");
    co_yield Mark("child"); // the child's frame wait passes up
    Steps().push_back("parent after child");
}

Routine WaitGame(float s, int* done) {
    co_yield WaitForSeconds(s);
    ++*done;
}

Routine WaitReal(float s, int* done) {
    co_yield WaitForSecondsRealtime(s);
    ++*done;
}

Routine Guarded(int* cleanup, int* resumed) {
    Guard g(cleanup);
    co_yield WaitForSeconds(1.0f);
    ++*resumed;
}

Routine StopsItself(Host* host, int* after, int* cleanup) {
    Guard g(cleanup);
    host->StopAllCoroutines();
    ++*after; // the stop lands at the next yield: this line still runs
    co_yield Yield();
    ++*after; // never
}

Routine DestroysOwner(Host* host, int* after, int* cleanup) {
    Guard g(cleanup);
    co_yield Yield();
    // The owner dies while its routine is running. From here on the body uses only the counters,
    // which belong to the test, and no longer touches host.
    DestroyImmediate(host->gameObject());
    ++*after; // the object is gone but its memory waits for a safe point
    co_yield Yield();
    ++*after;
}

Routine Throws() {
    co_yield Yield();
    throw std::runtime_error("child failed");
}

Routine CatchesChild(bool* caught) {
    try {
        // An exception that ends the child comes out of this co_yield in the parent, so an
        // ordinary try block around the wait can catch it.
        co_yield Throws();
    } catch (const std::runtime_error& e) {
        *caught = std::string(e.what()) == "child failed";
    }
}

Routine DoesNotCatch(int* after) {
    co_yield Throws();
    ++*after;
}

Routine YieldsValues() {
    co_yield 7;
    co_yield 2.5f;
}

Routine HandDriver(bool* sawValues, bool* rethrown) {
    // Driven by hand, without the scheduler: MoveNext runs to the next yield and Current then
    // holds what was yielded. The two yields give 7 and 2.5f, and the third MoveNext returns false
    // because the body has ended.
    Routine values = YieldsValues();
    values.MoveNext();
    const bool a = values.Current().ValueAs<int>() == 7;
    values.MoveNext();
    const bool b = values.Current().ValueAs<float>() == 2.5f;
    *sawValues = a && b && !values.MoveNext();
    Routine failing = Throws();
    // Stops at the frame wait. The second call resumes at once, without a frame passing, and the
    // throw comes straight back to this caller.
    failing.MoveNext();
    try {
        failing.MoveNext();
    } catch (const std::runtime_error&) {
        *rethrown = true;
    }
    co_return;
}

// Each level waits for a child one level deeper, and only the innermost waits for a frame.
// Nest(2), for example, makes three routines, and the one with depth 0 sets reached.
Routine Nest(int depth, int* reached) {
    if (depth == 0) {
        co_yield Yield();
        ++*reached;
        co_return;
    }
    co_yield Nest(depth - 1, reached);
}

Routine WaitFor(RoutineHandle h, int* resumed) {
    // A handle can be yielded like any other wait; it is over when that routine has ended, whether
    // it finished or was stopped.
    co_yield h;
    ++*resumed;
}

Routine Forever() {
    for (;;)
        co_yield Yield();
}

// Waits on a predicate that throws at its `failAt`-th test.
Routine WaitsOnFailingTest(int failAt, int* polls) {
    std::function<bool()> test = [failAt, polls] {
        if (++*polls == failAt)
            throw std::runtime_error("predicate failed");
        return false;
    };
    co_yield WaitUntil(test);
    Steps().push_back("never");
}

Routine CatchesFailingWait(int failAt, int* polls) {
    try {
        co_yield WaitsOnFailingTest(failAt, polls);
    } catch (const std::runtime_error& e) {
        Steps().push_back(std::string("caught ") + e.what());
    }
    Steps().push_back("parent goes on");
}

// Each test of its predicate starts 64 routines (the scheduler's table grows under it) and
// stops the first of them; the capture is small enough to live inside the std::function.
Routine Spawner(Host* host, int* polls) {
    std::function<bool()> test = [host, polls] {
        for (int i = 0; i < 64; ++i)
            host->spawned.push_back(host->StartCoroutine(Forever()));
        // Picks the first of the batch just started: after the second test there are 128 handles,
        // so index 128 - 64 = 64 is stopped.
        host->StopCoroutine(host->spawned[host->spawned.size() - 64]);
        return ++*polls == 3;
    };
    co_yield WaitUntil(test);
    Steps().push_back("spawner resumed");
}

// Its predicate stops its own routine, then still reads the routine's frame.
Routine StopsItselfFromItsWait(Host* host, RoutineHandle* self, int* cleanup) {
    Guard g(cleanup);
    int polls = 0;
    // polls lives in the routine's frame and is captured by reference. It is read after the stop,
    // so that frame must be kept until the predicate has returned.
    std::function<bool()> test = [host, self, &polls] {
        host->StopCoroutine(*self);
        return ++polls > 100;
    };
    co_yield WaitUntil(test);
    Steps().push_back("never");
}

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Steps().clear();
    }
    Host& MakeHost(const char* name = "host") { return GameObject::Create(name).AddComponent<Host>(); }
};

} // namespace

TEST_F(RoutineTest, CreationRunsNothingAndStartRunsToTheFirstYield) {
    Host& h = MakeHost();
    Routine r = Mark("m");
    EXPECT_TRUE(Steps().empty());
    h.StartCoroutine(std::move(r));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"m 1"}));
    RunFrames(1);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"m 1", "m 2"}));
}

TEST_F(RoutineTest, NestedWaitsPassUpAndEmptyChildrenCostNoFrame) {
    Host& h = MakeHost();
    h.StartCoroutine(Parent());
    // The call passes the empty child and the true predicate without pausing and halts at the
    // child's frame wait, so four steps are logged before any frame runs.
    EXPECT_EQ(Steps(),
              (std::vector<std::string>{"parent before", "parent after empty", "parent after predicate", "child 1"}));
    RunFrames(1);
    // The parent resumes in the step its child ends.
    EXPECT_EQ(Steps().back(), "parent after child");
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroWhileUnscaledGoOn) {
    Host& h = MakeHost();
    int game = 0, real = 0;
    h.StartCoroutine(WaitGame(0.5f, &game));
    h.StartCoroutine(WaitReal(0.5f, &real));
    // Set before the first frame, so game time doesn't move during the next second and only the
    // realtime wait can end.
    Time::SetTimeScale(0.0f);
    RunFor(1.0f);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1.0f);
    RunFor(0.6f);
    EXPECT_EQ(game, 1);
}

TEST_F(RoutineTest, StopsOnDeactivationAndDestructionButNotOnDisable) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*act)(Host&);
        bool stops;
    };
    const Case cases[] = {
        {"disable", [](Host& h) { h.SetEnabled(false); }, false},
        {"deactivate", [](Host& h) { h.gameObject().SetActive(false); }, true},
        {"deactivate parent",
         [](Host& h) {
             // The host is moved under a new parent and keeps its own active flag, so the
             // deactivation reaches it only through the hierarchy.
             GameObject& p = GameObject::Create("parent");
             h.transform().SetParent(&p.transform());
             p.SetActive(false);
         },
         true},
        {"destroy", [](Host& h) { Destroy(h.gameObject()); }, true},
        {"stop all", [](Host& h) { h.StopAllCoroutines(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host& h = MakeHost(c.name);
        int cleanup = 0, resumed = 0;
        h.StartCoroutine(Guarded(&cleanup, &resumed));
        c.act(h);
        // Longer than the 1 s wait in Guarded, so a routine that survived the act has time to
        // resume and end, and its Guard counts either way.
        RunFor(1.5f);
        EXPECT_EQ(resumed, c.stops ? 0 : 1);
        EXPECT_EQ(cleanup, 1); // RAII ran exactly once either way
    }
}

TEST_F(RoutineTest, ARoutineThatStopsOrDestroysItsOwnerFinishesItsStepSafely) {
    Host& a = MakeHost("a");
    int after = 0, cleanup = 0;
    a.StartCoroutine(StopsItself(&a, &after, &cleanup));
    // No frame has passed: the stop took effect at the routine's first yield, still inside
    // StartCoroutine, and its frame was destroyed there.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(cleanup, 1);
    EXPECT_EQ(RoutineScheduler::CountOwnedBy(a), 0);

    Host& b = MakeHost("b");
    Ref<Host> bref(b);
    int after2 = 0, cleanup2 = 0;
    b.StartCoroutine(DestroysOwner(&b, &after2, &cleanup2));
    // The first frame resumes the routine, which destroys its owner and runs on to its second
    // yield. The other two show that it isn't resumed from there.
    RunFrames(3);
    EXPECT_EQ(after2, 1);
    EXPECT_EQ(cleanup2, 1);
    EXPECT_FALSE(bref.IsValid());
}

TEST_F(RoutineTest, AnExceptionEndsOnlyItsChainAndReachesTheParent) {
    Host& h = MakeHost();
    bool caught = false;
    int after = 0;
    h.StartCoroutine(CatchesChild(&caught));
    h.StartCoroutine(DoesNotCatch(&after));
    h.StartCoroutine(Mark("bystander"));
    RunFrames(2);
    EXPECT_TRUE(caught);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Steps().back(), "bystander 2");
    // Only the exception in DoesNotCatch leaves its chain and is logged; the one that CatchesChild
    // handled leaves no error.
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("on 'host' (Host): child failed"));
}

TEST_F(RoutineTest, HandDrivingReadsValuesAndMoveNextRethrows) {
    Host& h = MakeHost();
    bool values = false, rethrown = false;
    h.StartCoroutine(HandDriver(&values, &rethrown));
    EXPECT_TRUE(values);
    EXPECT_TRUE(rethrown);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(RoutineTest, DeepNestingDoesNotGrowTheStack) {
    Host& h = MakeHost();
    int reached = 0;
    // This makes 20001 nested routines. Starting the children or resuming the parents by recursion
    // would need stack space for every level.
    h.StartCoroutine(Nest(20000, &reached));
    RunFrames(1);
    EXPECT_EQ(reached, 1);
}

TEST_F(RoutineTest, WaitingForAStartedRoutineEndsWhenItFinishesOrStops) {
    Host& h = MakeHost();
    int resumed = 0;
    RoutineHandle forever = h.StartCoroutine(Forever());
    h.StartCoroutine(WaitFor(forever, &resumed));
    RunFrames(3);
    EXPECT_EQ(resumed, 0);
    h.StopCoroutine(forever);
    EXPECT_FALSE(forever.IsRunning());
    RunFrames(1);
    EXPECT_EQ(resumed, 1);
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyBeganWaiting) {
    Host& h = MakeHost();
    h.StartCoroutine(Mark("a"));
    h.StartCoroutine(Mark("b"));
    h.StartCoroutine(Mark("c"));
    RunFrames(1);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"a 1", "b 1", "c 1", "a 2", "b 2", "c 2"}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    Host& h = MakeHost();
    h.gameObject().SetActive(false);
    const RoutineHandle r = h.StartCoroutine(Mark("never"));
    // A refused start gives a null handle and runs nothing; otherwise "never 1" would already be
    // in Steps().
    EXPECT_TRUE(r.IsNull());
    EXPECT_TRUE(Steps().empty());
    EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the the game object 'host' is inactive!"));
}

TEST_F(RoutineTest, InvokeCallsByNameInGameTimeAndCanBeCancelled) {
    Host& h = MakeHost();
    h.Invoke("Hide", 0.5f);
    EXPECT_TRUE(h.IsInvoking("Hide"));
    // 0.4 s is short of the 0.5 s delay and the 0.2 s after it takes the total past it; once
    // called, a single Invoke is no longer pending.
    RunFor(0.4f);
    EXPECT_EQ(h.hidden, 0);
    RunFor(0.2f);
    EXPECT_EQ(h.hidden, 1);
    EXPECT_FALSE(h.IsInvoking("Hide"));

    h.Invoke("Hide", 0.1f);
    h.CancelInvoke("Hide");
    RunFor(0.5f);
    EXPECT_EQ(h.hidden, 1);

    h.Invoke("Missing", 0.0f);
    RunFrames(1);
    EXPECT_TRUE(log.Contains("Trying to Invoke method: Host.Missing couldn't be called."));

    Host& gone = MakeHost("gone");
    gone.Invoke("Hide", 0.1f);
    Destroy(gone.gameObject());
    RunFor(0.5f); // skipped: the owner is gone
}

TEST_F(RoutineTest, AThrowingPredicateFailsItsRoutineAtAnyTest) {
    // With 1 the predicate throws at its first test, made inside StartCoroutine; with 2 the first
    // test returns false and a later poll by the scheduler throws. Both paths must end the same
    // way.
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        Steps().clear();
        Host& h = MakeHost();
        int polls = 0;
        h.StartCoroutine(CatchesFailingWait(failAt, &polls));
        RunFrames(2);
        EXPECT_EQ(polls, failAt);
        // Like a throw in the waiting routine's body: its parent catches it and goes on.
        EXPECT_EQ(Steps(), (std::vector<std::string>{"caught predicate failed", "parent goes on"}));
        EXPECT_EQ(RoutineScheduler::CountOwnedBy(h), 0);
    }
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(RoutineTest, APolledPredicateCanStartAndStopRoutines) {
    Host& h = MakeHost();
    int polls = 0;
    h.StartCoroutine(Spawner(&h, &polls));
    RoutineHandle victim = h.StartCoroutine(Forever());
    h.StartCoroutine(Mark("bystander"));
    int cleanup = 0;
    RoutineHandle self;
    // The predicate is first tested before StartCoroutine returns, while self is still unset, so
    // that stop has no target. The next poll sees the assigned handle and stops the routine from
    // within its own wait.
    self = h.StartCoroutine(StopsItselfFromItsWait(&h, &self, &cleanup));
    h.StopCoroutine(victim);
    RunFrames(3);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(Steps().back(), "spawner resumed");
    EXPECT_NE(std::find(Steps().begin(), Steps().end(), "bystander 2"), Steps().end());
    EXPECT_EQ(std::find(Steps().begin(), Steps().end(), "never"), Steps().end());
    EXPECT_FALSE(self.IsRunning());
    EXPECT_EQ(cleanup, 1);
    // 63 of each poll's 64 routines run on.
    EXPECT_EQ(RoutineScheduler::CountOwnedBy(h), 3 * 63);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(RoutineTest, AnInvokeCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
    Host& h = MakeHost();
    // All three calls fall due together, and this one was queued first. It runs first and must
    // remove both the single and the repeating Hide, although they are already due in this frame.
    h.Invoke("CancelHide", 0.1f);
    h.Invoke("Hide", 0.1f);
    h.InvokeRepeating("Hide", 0.1f, 0.1f);
    RunFor(0.5f);
    EXPECT_EQ(h.hidden, 0);
    EXPECT_FALSE(h.IsInvoking("Hide"));
}
