/*
 * Exercises the static registry that ObjectTag keeps from a word to its objects: registration
 * during Awake, lookup by word and by component type, removal on destruction, and random picks.
 * Tagged builds an object with its word and puts it in the scene, and Names turns the returned
 * pointers into strings so that order and content can be compared together. The expected lists are
 * exact, so an entry left over from another test would break them.
 */
#include "core/Assistants/GameCore/ObjectTag.h"

#include "engine/EngineFixture.h"
#include "engine/base/Random.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using engine::GameObject;

namespace {

class TagMarker : public engine::Behaviour {
    ENGINE_OBJECT(TagMarker, engine::Behaviour)
};

ENGINE_REGISTER(TagMarker) {}

class ObjectTagTest : public EngineTest {
protected:
    // An object with an ObjectTag of `word`, placed at the root (awake at once).
    static GameObject& Tagged(const std::string& name, const std::string& word) {
        // The word is set while the object is still detached, because AddRoot triggers Awake,
        // which registers the object under the word it finds then.
        auto object = GameObject::CreateDetached(name);
        object->AddComponent<ObjectTag>().tag = word;
        return engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
    }

    static std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
        std::vector<std::string> names;
        for (const GameObject* object : objects)
            names.push_back(object->GetName());
        return names;
    }
};

TEST_F(ObjectTagTest, ObjectsWithOneWordAreFoundInRegistrationOrder) {
    Tagged("First", "anchor");
    GameObject& second = Tagged("Second", "anchor");
    second.AddComponent<TagMarker>();
    Tagged("Other", "spot");

    EXPECT_EQ(Names(ObjectTag::Get("anchor")), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(ObjectTag::GetFirst("anchor")->GetName(), "First");
    // First carries the same word but has no TagMarker, so the typed lookup skips it and returns
    // the component, not the object.
    EXPECT_EQ(ObjectTag::Get<TagMarker>("anchor"), (std::vector<TagMarker*>{second.GetComponent<TagMarker>()}));
    EXPECT_EQ(ObjectTag::GetFirst<TagMarker>("spot"), nullptr);
    EXPECT_TRUE(ObjectTag::Get("nothing").empty());
    EXPECT_EQ(ObjectTag::GetFirst("nothing"), nullptr);
    EXPECT_EQ(ObjectTag::GetRandom("nothing"), nullptr);
}

TEST_F(ObjectTagTest, AwakeRegistersInactiveTaggedObjectsOfTheSceneOnce) {
    GameObject& parent = GameObject::Create("Parent");
    parent.SetActive(false);
    GameObject& sleeper = GameObject::Create("Sleeper", parent.transform());
    sleeper.AddComponent<ObjectTag>().tag = "anchor"; // inactive: no Awake of its own
    EXPECT_TRUE(ObjectTag::Get("anchor").empty());

    // Waker's Awake brings in Sleeper as well, ahead of Waker itself. The Awake of Another then
    // meets both again and must not add a second entry.
    Tagged("Waker", "anchor");
    Tagged("Another", "other");
    EXPECT_EQ(Names(ObjectTag::Get("anchor")), (std::vector<std::string>{"Sleeper", "Waker"}));
    parent.SetActive(true); // the sleeper's own Awake now: already registered
    EXPECT_EQ(ObjectTag::Get("anchor").size(), 2u);
    EXPECT_EQ(sleeper.GetComponent<ObjectTag>()->registeredTag(), "anchor");
}

TEST_F(ObjectTagTest, ADestroyedObjectLeavesItsWordsList) {
    GameObject& doomed = Tagged("Doomed", "anchor");
    Tagged("Stays", "anchor");
    doomed.GetComponent<ObjectTag>()->tag = "changed"; // the registered word counts
    engine::Destroy(doomed);
    // Destruction is completed by the frame, so the list is checked after it.
    RunFrames(1);
    EXPECT_EQ(Names(ObjectTag::Get("anchor")), (std::vector<std::string>{"Stays"}));
    // Reads the map directly, so a dead entry that a lookup might filter out would still be
    // counted.
    EXPECT_EQ(ObjectTag::objects.at("anchor").size(), 1u);
}

TEST_F(ObjectTagTest, GetRandomDrawsFromTheEngineGenerator) {
    Tagged("A", "anchor");
    Tagged("B", "anchor");
    Tagged("C", "anchor");
    std::set<std::string> seen;
    // A fixed seed makes the 60 draws repeatable, so the check that each name turns up cannot fail
    // by chance.
    engine::Random::InitState(7);
    for (int i = 0; i < 60; ++i)
        seen.insert(ObjectTag::GetRandom("anchor")->GetName());
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));

    engine::Random::InitState(7);
    const std::string first = ObjectTag::GetRandom("anchor")->GetName();
    engine::Random::InitState(7);
    EXPECT_EQ(ObjectTag::GetRandom("anchor")->GetName(), first) << "the same seed gives the same pick";
}

} // namespace
