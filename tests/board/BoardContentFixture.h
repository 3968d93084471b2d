/*
 * Adds prefab templates to the board fixture, for tests that build boards from named content.
 * `SetUp` writes small JSON prefabs to a temporary folder and points the prefab lookup at it; a
 * test then calls `MakeContent` with the names it needs, which puts a `Content` registry in the
 * active scene.
 */
#pragma once

#include "engine/TempFolder.h"
#include "engine/data/Prefabs.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "board/BoardFixture.h"
#include "core/Assistants/GameCore/Content.h"

#include <string>
#include <vector>

// A board test with templates: prefabs written to a temporary assets folder and a `Content`
// registry in the scene listing them.
class BoardContentTest : public BoardTest {
protected:
    // A derived fixture has to call this before `MakeContent`, as the names are resolved against
    // the files written here.
    void SetUp() override {
        BoardTest::SetUp();
        engine::Prefabs::SetRoot(temp / "assets");
        Prefab("Slot", R"({"components": [{"type": "Slot"}, {"type": "BoxCollider2D"}]})");
        Prefab("SimpleChip", R"({"components": [{"type": "SimpleChip", "_color": "Green"}]})");
        // Templates are looked up by file name, which can differ from the component type:
        // "SodaChip" holds a `LifeBuoyChip`.
        Prefab("SodaChip", R"({"components": [{"type": "LifeBuoyChip"}]})");
        Prefab("Stone", R"({"components": [{"type": "StoneChip", "shortName": "Stone"}]})");
        Prefab("Generator", R"({"components": [{"type": "SlotGenerator"}]})");
        Prefab("GeneratorExtended", R"({"components": [{"type": "SlotGeneratorExtended"}]})");
        Prefab("Special", R"({"components": [{"type": "TestChip"}]})");
        Prefab("Block", R"({"components": [{"type": "TestBlock"}]})");
        Prefab("Modifier", R"({"components": [{"type": "TestModifier"}]})");
    }

    void Prefab(const std::string& name, const std::string& json) {
        temp.Write("assets/prefabs/" + name + ".json", json);
    }

    // The scene's template registry, listing these prefabs in this order.
    void MakeContent(const std::vector<std::string>& names) {
        // Created detached so that the list is filled before the registry joins the scene;
        // ownership then moves to the scene.
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const std::string& name : names)
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
    }

    // A member of the fixture, so the folder outlives `TearDown` and the objects made from its
    // prefabs can be released first.
    TempFolder temp;
};
