/*
 * Pins down how Event adds, calls and removes listeners. A raise works through a snapshot of the
 * listeners it began with, so changes made by a listener show only in raises that start later,
 * nested ones included. Listeners can be removed by token or by owner and method, and those tied
 * to an engine object drop out when it is destroyed. A persistent part is kept apart from the
 * runtime listeners: it is called first, counted separately, and survives RemoveAll and Set.
 */
#include "engine/runtime/Event.h"

#include "engine/runtime/Object.h"
#include "engine/runtime/Ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A plain engine object: deleting it releases its handle, so Refs to it read null.
class Owner : public Object {
public:
    // Bases are initialised before members, so Object gets the tag before it is moved into tag_.
    explicit Owner(std::string tag) : Object(tag), tag_(std::move(tag)) {}

    void OnValue(int v) { seen.push_back(tag_ + ":" + std::to_string(v)); }
    void OnOther(int v) { seen.push_back(tag_ + ":other" + std::to_string(v)); }
    void OnConst(int v) const { constCalls += v; }

    std::string tag_;
    std::vector<std::string> seen;
    // Mutable so that OnConst can leave a trace even on a const Owner.
    mutable int constCalls = 0;
};

// Not an engine object: the listener trusts it to outlive the subscription.
struct Plain {
    int total = 0;
    void Add(int v) { total += v; }
};

struct Base {
    virtual ~Base() = default;
    int hits = 0;
    void Hit() { ++hits; }
};
// Adds nothing, so a method of Base can be bound to an object of a derived type.
struct Derived : Base {};

} // namespace

TEST(EventTest, RaisesInAddOrder) {
    Event<int> e;
    std::vector<std::string> order;
    e.Add([&](int v) { order.push_back("a" + std::to_string(v)); });
    e.Add([&](int v) { order.push_back("b" + std::to_string(v)); });
    e.Add([&](int v) { order.push_back("c" + std::to_string(v)); });
    e.Raise(1);
    // The call operator is the same as Raise.
    e(2);
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "c2"}));
    EXPECT_EQ(e.Count(), 3u);
}

TEST(EventTest, NoArgumentEventWorks) {
    Event<> e;
    int calls = 0;
    e.Add([&] { ++calls; });
    e.Raise();
    e();
    EXPECT_EQ(calls, 2);
}

TEST(EventTest, ReferenceArgumentsReachListeners) {
    Event<int&, const std::string&> e;
    e.Add([](int& v, const std::string& s) { v += static_cast<int>(s.size()); });
    e.Add([](int& v, const std::string&) { v *= 10; });
    int value = 1;
    e.Raise(value, "abc");
    // Both listeners work on the caller's variable in turn: 1 + 3 = 4, then 4 * 10 = 40. The other
    // order would give 13.
    EXPECT_EQ(value, 40);
}

TEST(EventTest, EmptyHandlerAddsNothing) {
    Event<int> e;
    EXPECT_EQ(e.Add(nullptr), kNoEventToken);
    EXPECT_EQ(e.Count(), 0u);
    e.Raise(1); // no listener, no throw
}

TEST(EventTest, RemoveByTokenRemovesThatListenerOnly) {
    Event<int> e;
    std::vector<int> got;
    const EventToken a = e.Add([&](int) { got.push_back(1); });
    const EventToken b = e.Add([&](int) { got.push_back(2); });
    EXPECT_NE(a, b);
    EXPECT_TRUE(e.Remove(a));
    // A token works once; removing it again, or removing the empty token, reports false and
    // changes nothing.
    EXPECT_FALSE(e.Remove(a));
    EXPECT_FALSE(e.Remove(kNoEventToken));
    e.Raise(0);
    EXPECT_EQ(got, (std::vector<int>{2}));
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, TokensAreUniqueAcrossEvents) {
    Event<int> e1, e2;
    const EventToken a = e1.Add([](int) {});
    const EventToken b = e2.Add([](int) {});
    EXPECT_NE(a, b);
    EXPECT_FALSE(e1.Remove(b)); // a token of another event removes nothing here
    EXPECT_EQ(e1.Count(), 1u);
}

TEST(EventTest, RemovalDuringRaiseChangesOnlyLaterRaises) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared ahead and captured by reference, because the first listener needs a token that
    // exists only after the next Add.
    EventToken second = kNoEventToken;
    e.Add([&] {
        calls.push_back("first");
        e.Remove(second);
    });
    second = e.Add([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})); // the snapshot still had it
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(EventTest, AddDuringRaiseChangesOnlyLaterRaises) {
    Event<> e;
    int added = 0;
    // Stops the listener from adding yet another one at the second raise.
    bool once = false;
    e.Add([&] {
        if (!once) {
            once = true;
            e.Add([&] { ++added; });
        }
    });
    e.Raise();
    EXPECT_EQ(added, 0);
    e.Raise();
    EXPECT_EQ(added, 1);
}

TEST(EventTest, RemoveAllDuringRaiseChangesOnlyLaterRaises) {
    Event<> e;
    std::vector<std::string> calls;
    e.Add([&] {
        calls.push_back("a");
        // This removes the running listener as well as the next one; both still finish because the
        // raise holds its own snapshot.
        e.RemoveAll();
    });
    e.Add([&] { calls.push_back("b"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(e.Count(), 0u);
    calls.clear();
    e.Raise();
    EXPECT_TRUE(calls.empty());
}

TEST(EventTest, SetDuringRaiseChangesOnlyLaterRaises) {
    Event<> e;
    std::vector<std::string> calls;
    e.Add([&] {
        calls.push_back("a");
        // Assigning a callable acts like Set: it replaces the runtime listeners, here from inside
        // one of them.
        e = [&] { calls.push_back("replacement"); };
    });
    e.Add([&] { calls.push_back("b"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"replacement"}));
}

TEST(EventTest, NestedRaiseSeesChangesOfTheOuterOne) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Add([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        if (depth == 0) {
            e.Add([&](int d) { calls.push_back("late" + std::to_string(d)); });
            e.Raise(1);
        }
    });
    e.Add([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    e.Raise(0);
    // The outer raise holds a and b. Its first listener adds late and raises again, and that inner
    // raise takes a new snapshot of a, b and late. Back outside, only b is left, so late0 never
    // appears. The depth test keeps the recursion to one level.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "late1", "b0"}));
}

TEST(EventTest, EventDestroyedByItsListenerFinishesTheRaise) {
    auto e = std::make_unique<Event<>>();
    int after = 0;
    // The event dies while its own Raise is still running, so what remains of the raise, the
    // second listener included, must not depend on the event's members.
    e->Add([&] { e.reset(); });
    e->Add([&] { ++after; });
    // The raise goes through a plain pointer, as e is null by the time it returns.
    Event<>* raw = e.get();
    raw->Raise(); // the sanitizer build checks that the raise touches no freed memory
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(after, 1);
}

TEST(EventTest, DestroyedRefOwnerIsSkipped) {
    Event<int> e;
    auto* owner = new Owner("o");
    int ownedCalls = 0, freeCalls = 0;
    e.Add(Ref<Object>(owner), [&](int) { ++ownedCalls; });
    e.Add([&](int) { ++freeCalls; });
    e.Raise(1);
    EXPECT_EQ(e.Count(), 2u);
    delete owner; // releases the handle: the Ref reads null
    e.Raise(2);
    EXPECT_EQ(ownedCalls, 1);
    EXPECT_EQ(freeCalls, 2);
    // A listener whose owner is dead is left out of the count as well as the calls.
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, OwnerCanBeGivenAsReferencePointerOrRef) {
    Event<> e;
    auto* owner = new Owner("o");
    int calls = 0;
    e.Add(*owner, [&] { ++calls; });
    e.Add(owner, [&] { ++calls; });
    // All three forms tie the listener to the same object, so one delete silences all three.
    e.Add(Ref<Owner>(owner), [&] { ++calls; });
    e.Raise();
    EXPECT_EQ(calls, 3);
    delete owner;
    e.Raise();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(e.Count(), 0u);
}

TEST(EventTest, NullOwnerAddsNothing) {
    Event<int> e;
    // A null owner differs from no owner: the listener is refused and the empty token returned,
    // instead of being added as one that is always live.
    EXPECT_EQ(e.Add(Ref<Object>(), [](int) {}), kNoEventToken);
    EXPECT_EQ(e.Count(), 0u);
}

TEST(EventTest, DestroyedMethodOwnerIsSkipped) {
    Event<int> e;
    auto* a = new Owner("a");
    auto b = std::make_unique<Owner>("b");
    e.Add(*a, &Owner::OnValue);
    e.Add(*b, &Owner::OnValue);
    delete a;
    // A call on the deleted object would touch freed memory. The check is on b, which must still
    // be reached after the dead entry before it.
    e.Raise(3);
    EXPECT_EQ(b->seen, (std::vector<std::string>{"b:3"}));
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, OwnerDestroyedEarlierInTheSameRaiseIsSkipped) {
    Event<int> e;
    auto* victim = new Owner("victim");
    bool victimCalled = false;
    // The victim is alive when the raise begins and dead when its turn comes, so ownership has to
    // be checked just before each call, not once when the snapshot is taken.
    e.Add([&](int) { delete victim; });
    e.Add(Ref<Object>(victim), [&](int) { victimCalled = true; });
    e.Raise(0);
    EXPECT_FALSE(victimCalled);
}

TEST(EventTest, ThrowingListenerEndsTheRaiseAndPropagates) {
    Event<int> e;
    std::vector<int> calls;
    e.Add([&](int) { calls.push_back(1); });
    e.Add([&](int v) {
        calls.push_back(2);
        if (v == 0)
            throw std::runtime_error("listener failed");
    });
    e.Add([&](int) { calls.push_back(3); });
    EXPECT_THROW(
        {
            try {
                e.Raise(0);
            } catch (const std::runtime_error& ex) {
                EXPECT_STREQ(ex.what(), "listener failed");
                // Rethrowing lets EXPECT_THROW check the type after the message has been checked
                // here.
                throw;
            }
        },
        std::runtime_error);
    // The third listener is not reached: an exception ends the raise at once and goes to the
    // caller.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // The event is unharmed: the next raise calls everybody.
    calls.clear();
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST(EventTest, RemoveByOwnerAndMethodRemovesTheLastAddedMatch) {
    Event<int> e;
    Owner a("a"), b("b");
    const EventToken first = e.Add(a, &Owner::OnValue);
    const EventToken other = e.Add(b, &Owner::OnValue);
    const EventToken second = e.Add(a, &Owner::OnValue);
    const EventToken otherMethod = e.Add(a, &Owner::OnOther);
    // Two entries match. The tokens then show which one went: second is already gone, while first
    // can still be removed.
    EXPECT_TRUE(e.Remove(a, &Owner::OnValue));
    // The later `a.OnValue` went; the earlier one, b's and the other method stay.
    EXPECT_FALSE(e.Remove(second));
    EXPECT_TRUE(e.Remove(first));
    EXPECT_TRUE(e.Remove(other));
    EXPECT_TRUE(e.Remove(otherMethod));
    EXPECT_FALSE(e.Remove(a, &Owner::OnValue));
}

TEST(EventTest, RemoveByOwnerAndMethodMatchesOwnerAndMethodExactly) {
    Event<int> e;
    Owner a("a"), b("b");
    e.Add(a, &Owner::OnValue);
    EXPECT_FALSE(e.Remove(b, &Owner::OnValue));
    EXPECT_FALSE(e.Remove(a, &Owner::OnOther));
    e.Add([](int) {}); // a lambda is never a method match
    // The owner was added by reference and is removed by pointer; what counts is the object's
    // identity.
    EXPECT_TRUE(e.Remove(&a, &Owner::OnValue));
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, ConstMethodsBindAndRemove) {
    Event<int> e;
    const Owner a("a");
    e.Add(a, &Owner::OnConst);
    e.Raise(5);
    EXPECT_EQ(a.constCalls, 5);
    EXPECT_TRUE(e.Remove(a, &Owner::OnConst));
    e.Raise(5);
    EXPECT_EQ(a.constCalls, 5);
}

TEST(EventTest, PlainOwnersAndBaseMethodsBind) {
    Event<int> e;
    Plain p;
    // A plain object has no handle to tell the event of its death, so p has to stay alive for as
    // long as the event may be raised.
    e.Add(p, &Plain::Add);
    e.Raise(4);
    EXPECT_EQ(p.total, 4);
    EXPECT_TRUE(e.Remove(p, &Plain::Add));

    Event<> hit;
    Derived d;
    hit.Add(d, &Base::Hit);
    hit.Raise();
    EXPECT_EQ(d.hits, 1);
    // Seen through its base, the owner is the same object.
    EXPECT_TRUE(hit.Remove(static_cast<Base&>(d), &Base::Hit));
    EXPECT_EQ(hit.Count(), 0u);
}

TEST(EventTest, SetReplacesEveryRuntimeListener) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Add([&](int) { calls.push_back("a"); });
    e.Add([&](int) { calls.push_back("b"); });
    e.Set([&](int) { calls.push_back("c"); });
    e.Raise(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
    // Assigning null clears the runtime listeners and adds none.
    e = nullptr;
    EXPECT_EQ(e.Count(), 0u);
    Owner o("o");
    e.Set(o, &Owner::OnValue);
    e.Raise(9);
    EXPECT_EQ(o.seen, (std::vector<std::string>{"o:9"}));
}

TEST(EventTest, PersistentPartSurvivesRemoveAllAndRunsFirst) {
    Event<> e;
    std::vector<std::string> calls;
    e.Add([&] { calls.push_back("runtime"); });
    // Added second yet called first: the persistent part runs ahead whatever the order of adding.
    e.AddPersistent([&] { calls.push_back("persistent"); });
    EXPECT_EQ(e.Count(), 1u);
    EXPECT_EQ(e.PersistentCount(), 1u);
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"persistent", "runtime"}));

    e.RemoveAll();
    e = [&] { calls.push_back("set"); };
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"persistent", "set"}));
    EXPECT_EQ(e.PersistentCount(), 1u);

    e.RemoveAllPersistent();
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"set"}));
}

TEST(EventTest, PersistentListenersFollowOwnersAndTokens) {
    Event<int> e;
    auto* owner = new Owner("p");
    e.AddPersistent(*owner, &Owner::OnValue);
    const EventToken t = e.AddPersistent([](int) {});
    EXPECT_EQ(e.PersistentCount(), 2u);
    EXPECT_FALSE(e.Remove(*owner, &Owner::OnValue)); // method removal is for runtime listeners
    delete owner;
    // The count falls as soon as the owner is deleted, with no raise in between.
    EXPECT_EQ(e.PersistentCount(), 1u);
    e.Raise(1);
    // Unlike removal by method, a token also reaches the persistent part.
    EXPECT_TRUE(e.Remove(t));
    EXPECT_EQ(e.PersistentCount(), 0u);
}

TEST(EventTest, CopiesAreIndependent) {
    Event<> a;
    int calls = 0;
    a.Add([&] { ++calls; });
    Event<> b = a;
    b.Add([&] { calls += 10; });
    a.Raise();
    EXPECT_EQ(calls, 1);
    b.Raise();
    // The copy has the shared listener and its own: 1 + 1 + 10 = 12. Emptying the original leaves
    // the copy whole, so the next raise adds 11 again and gives 23.
    EXPECT_EQ(calls, 12);
    a.RemoveAll();
    b.Raise();
    EXPECT_EQ(calls, 23);
}

// HoldsOnly tells a caller that what its Set left is still all there is: other live runtime
// listeners say no, dead ones and the persistent part do not count.
TEST(EventTest, HoldsOnlyNamesTheSoleLiveRuntimeListener) {
    Event<int> e;
    const EventToken persistent = e.AddPersistent([](int) {});
    EXPECT_FALSE(e.HoldsOnly(persistent)) << "the persistent part is not the runtime part";
    const EventToken mine = e.Set([](int) {});
    EXPECT_TRUE(e.HoldsOnly(mine));
    EXPECT_FALSE(e.HoldsOnly(kNoEventToken));

    auto other = std::make_unique<Owner>("other");
    // Tied to an owner so that the listener can die without being removed, which must make the
    // answer true again.
    e.Add(Ref<Object>(other.get()), [](int) {});
    EXPECT_FALSE(e.HoldsOnly(mine));
    other.reset();
    EXPECT_TRUE(e.HoldsOnly(mine)) << "a dead listener is never called";

    e.RemoveAll();
    EXPECT_FALSE(e.HoldsOnly(mine));
    const EventToken next = e.Set([](int) {});
    // Set leaves exactly one listener; once that is removed, its token no longer names anything.
    e.Remove(next);
    EXPECT_FALSE(e.HoldsOnly(next));
}
