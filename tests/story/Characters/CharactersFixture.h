#pragma once

#include "engine/anim/AnimationLibrary.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Prefabs.h"
#include "engine/data/StreamingAssets.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Text.h"

#include "story/Characters/CharacterController.h"
#include "tests/story/StoryFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// A story controller over a story document with callout lines and idle rows, and figures made
// in code (an agent and a controller) or taken from the restaurant's world template.
class CharactersTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        const char* folder = std::getenv("BISTRO_ASSETS");
        ASSERT_NE(folder, nullptr);
        assetsFolder = folder;
        engine::AnimationLibrary::Load(std::filesystem::path(folder) / "anim");
    }

    void WriteCharacterStory(const story_test::json& callouts,
                             const story_test::json& randoms = story_test::json::array()) {
        story_test::json doc = story_test::Story({story_test::Quest(1, 1, {story_test::Task(10, 1, 0)})});
        doc["CharacterCallouts"] = callouts;
        doc["CharacterRandoms"] = randoms;
        WriteStory(doc);
    }

    /// A figure on the floor with an agent and a controller (no animator, no root motion).
    static CharacterController& MakeFigure(const std::string& name, const engine::Vector3& at) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.transform().SetPosition(at);
        go.AddComponent<engine::NavMeshAgent>();
        return go.AddComponent<CharacterController>();
    }

    /// A figure with a bubble object and its text, the way the world template has them.
    struct Bubbled {
        CharacterController* character = nullptr;
        engine::Text* text = nullptr;
    };
    static Bubbled MakeBubbled(const std::string& name) {
        CharacterController& c = MakeFigure(name, {0.0f, 0.7f, 0.0f});
        engine::GameObject& bubble = engine::GameObject::Create("Bubble", c.transform());
        engine::Text& text = MakeText("Text", bubble.transform());
        bubble.SetActive(false);
        c.HeadSpeechCallout = engine::Ref<engine::GameObject>(bubble);
        c.HeadSpeechText = engine::Ref<engine::Text>(&text);
        return {&c, &text};
    }

    static engine::Transform& MakePlace(const std::string& name, const engine::Vector3& at) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.transform().SetPosition(at);
        return go.transform();
    }

    /// The restaurant's world template; its figures carry the sample controllers.
    engine::GameObject& MakeWorld() {
        engine::Prefabs::SetRoot(assetsFolder);
        engine::StreamingAssets::SetRoot(assetsFolder);
        engine::GameObject* prototype = engine::Prefabs::Find("RestaurantWorld");
        EXPECT_NE(prototype, nullptr);
        return engine::Instantiate(*prototype);
    }

    static CharacterController& FigureOf(engine::GameObject& world, const std::string& name) {
        engine::Transform* t = world.transform().Find("Figures/" + name);
        EXPECT_NE(t, nullptr) << name;
        return *t->gameObject().GetComponent<CharacterController>();
    }

    std::string assetsFolder;
};
