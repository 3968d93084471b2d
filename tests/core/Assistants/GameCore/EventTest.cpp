/*
 * Checks that an event calls its listeners in the order they were added, whether they are lambdas
 * or methods of engine components. Listeners append to a shared vector, so its contents show both
 * who ran and in what order. The tests also cover removal, destroyed owners and changes made from
 * inside a running Invoke.
 */
#include "core/Assistants/GameCore/Event.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;

namespace {

// Component listener that prefixes its object's name to the arguments, so \"a\" called with 1 and
// \"x\" records \"a1x\".
class EventListener : public engine::Behaviour {
    ENGINE_OBJECT(EventListener, engine::Behaviour)

public:
    // Not owned; it must be set before the first Invoke, because OnValue uses it without a null
    // check.
    std::vector<std::string>* calls = nullptr;
    void OnValue(int value, const std::string& text) {
        calls->push_back(gameObject().GetName() + std::to_string(value) + text);
    }
};

ENGINE_REGISTER(EventListener) {}

using KitEventTest = EngineTest;

TEST_F(KitEventTest, CallsListenersInAddOrderAndRemovesThem) {
    Event<int, const std::string&> event;
    std::vector<std::string> calls;
    EventListener& a = GameObject::Create("a").AddComponent<EventListener>();
    EventListener& b = GameObject::Create("b").AddComponent<EventListener>();
    a.calls = b.calls = &calls;
    // A lambda cannot be named again for removal, so the token is kept; a component listener is
    // removed by its object and method.
    const engine::EventToken lambda =
        event.AddListener([&calls](int v, const std::string& t) { calls.push_back("fn" + std::to_string(v) + t); });
    event.AddListener(a, &EventListener::OnValue);
    event.AddListener(b, &EventListener::OnValue);
    event.Invoke(1, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"fn1x", "a1x", "b1x"}));

    EXPECT_TRUE(event.RemoveListener(a, &EventListener::OnValue));
    EXPECT_TRUE(event.RemoveListener(lambda));
    // A used token matches nothing, and removing it again reports false.
    EXPECT_FALSE(event.RemoveListener(lambda));
    calls.clear();
    event.Invoke(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"b2y"}));

    engine::DestroyImmediate(b.gameObject());
    EXPECT_EQ(event.Count(), 0u) << "a listener of a destroyed object is skipped";
    event.AddListener([&calls](int, const std::string&) { calls.push_back("late"); });
    event.RemoveAllListeners();
    calls.clear();
    event.Invoke(3, "z");
    EXPECT_TRUE(calls.empty());
}

TEST_F(KitEventTest, ChangesDuringAnInvokeTakeEffectAfterIt) {
    Event<int> event;
    std::vector<int> calls;
    // Invoke(1) still runs the second listener after the first has removed all, giving 1 and 101.
    // Invoke(2) then reaches just the listener added meanwhile, giving 20.
    event.AddListener([&](int v) {
        calls.push_back(v);
        event.RemoveAllListeners();
        event.AddListener([&calls](int w) { calls.push_back(w * 10); });
    });
    event.AddListener([&calls](int v) { calls.push_back(v + 100); });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 101, 20}));
}

} // namespace
