/*
 * Checks that SingletonAssistant keeps one weak main per derived type, set on construction to the
 * newest instance and null once that instance is destroyed.
 */
#include "core/Assistants/GameCore/SingletonAssistant.h"

#include "engine/EngineFixture.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

#include <gtest/gtest.h>

using engine::GameObject;

namespace {

class TestManager : public SingletonAssistant<TestManager> {
    ENGINE_OBJECT(TestManager, engine::Behaviour)

public:
    // What main was when Awake ran (construction comes before Awake).
    bool mainWasSelfInAwake = false;
    // Compares inside Awake, because a later look at main could not tell whether it was already
    // set by then.
    void Awake() override { mainWasSelfInAwake = main.Get() == this; }
};

ENGINE_REGISTER(TestManager) {}

class OtherManager : public SingletonAssistant<OtherManager> {
    ENGINE_OBJECT(OtherManager, engine::Behaviour)
};

ENGINE_REGISTER(OtherManager) {}

using SingletonAssistantTest = EngineTest;

TEST_F(SingletonAssistantTest, MainIsTheMostRecentlyConstructedAndWeak) {
    EXPECT_FALSE(TestManager::main.IsValid());
    TestManager& first = GameObject::Create("First").AddComponent<TestManager>();
    EXPECT_TRUE(first.mainWasSelfInAwake);
    // Instantiating constructs a second TestManager, which takes main over from first.
    TestManager& copy = engine::Instantiate(first);
    EXPECT_EQ(TestManager::main.Get(), &copy);
    EXPECT_FALSE(OtherManager::main.IsValid()) << "each type has its own main";

    engine::Destroy(copy.gameObject());
    // The frame completes the destruction. The first manager is still alive here, yet main does
    // not fall back to it.
    RunFrames(1);
    EXPECT_FALSE(TestManager::main.IsValid()) << "destroyed: null, not the older instance";
    EXPECT_THROW(*TestManager::main, engine::MissingReference);
}

} // namespace
