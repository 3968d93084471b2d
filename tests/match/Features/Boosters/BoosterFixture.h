/*
 * Builds a playable level for the booster tests and takes it down again. SetUp fills a template
 * registry, creates the assistants as scene objects, sets a new current user and loads a level
 * design without starting it. A test adds its own boosters, calls StartLevel to run the rule to
 * its first Wait, and then drives the game frame by frame with RunUntil. Much of the state is
 * static (current session, field, delegates, live content), so TearDown has to reset it between
 * tests.
 */
#pragma once

#include "engine/EngineFixture.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "board/Items/FieldAssistant.h"
#include "board/Items/ISlotContent.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/ItemCountersHook.h"
#include "core/Assistants/Project.h"
#include "core/UI/UIAssistant.h"
#include "match/ControlAssistant.h"
#include "match/Features/Boosters/BoosterAssistant.h"
#include "match/Features/Boosters/IBooster.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"
#include "profile/Profile/CurrentUser.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The sample level 2 played by the swap rule on the scene's real templates, with a booster
// assistant, a page manager, a profile and the input controller; `Template` adds a booster
// template of the test's own to the registry.
class BoosterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* assets = std::getenv("BISTRO_ASSETS");
        ASSERT_NE(assets, nullptr);
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        // The list is filled while the object is still detached, so the scene receives the
        // registry complete. The raw pointer stays valid after the move, because only the owning
        // pointer changes hands.
        auto object = engine::GameObject::CreateDetached("Content");
        registry = &object->AddComponent<Content>();
        for (const char* name : {"Slot", "SimpleChip", "Generator", "Wall", "FieldBackground", "MatchThreeSwapRule",
                                 "Goals/ChipGoal", "ChipCrush", "ScoreLabel", "RocketFly", "NodeFly", "BombH", "BombV",
                                 "BombX", "BombArea", "ColorBomb", "Rocket", "LineBeam"})
            registry->cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        engine::GameObject::Create("Boosters").AddComponent<BoosterAssistant>();
        engine::GameObject::Create("UI").AddComponent<UIAssistant>();
        engine::GameObject::Create("Control").AddComponent<ControlAssistant>();
        engine::GameObject::Create("Analytics").AddComponent<NimboAnalytics>();
        CurrentUser::SetMain(CurrentUser::Create());
        const std::optional<std::string> text = engine::Resources::LoadText("Levels/level_00000002");
        ASSERT_TRUE(text.has_value());
        level = LevelDesign::Read(*text, "level 2");
        level->goals.front()->Item("count").Float = 1000; // never met here
    }
    void TearDown() override {
        // Delegates go first: a test's handlers may capture its locals by reference, and those are
        // gone by now, so the clean-up below must not call them.
        Project::ClearDelegates();
        // TearDown runs even when SetUp stopped at an ASSERT, so the field assistant may not exist
        // yet.
        if (FieldAssistant* field = FieldAssistant::main.Get())
            field->RemoveField();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        ItemCountersHook::Reset();
        templates.clear();
        EngineTest::TearDown();
    }

    // A booster template of type T, listed after the others; inert like a prefab prototype.
    template <class T>
    T& Template(const std::string& name, ItemID item) {
        // The object stays out of the scene. `templates` owns it until TearDown, while the
        // registry holds only a reference, and Initialize runs again because the list has changed.
        auto object = engine::GameObject::CreateDetached(name);
        T& booster = object->AddComponent<T>();
        booster.itemID = item;
        registry->cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(object.get()), ""});
        templates.push_back(std::move(object));
        registry->Initialize();
        return booster;
    }

    // Starts the level and runs it to its first `Wait`.
    SessionInfo& StartLevel() {
        auto session = std::make_shared<SessionInfo>(*level);
        session->boosterSelected = true;
        // The session has to be current before the rule runs, since Mode reads it from there.
        SessionInfo::SetCurrent(session);
        session->rule->Run();
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 30.0f));
        return *session;
    }

    // Gives NA while there is no session or no rule, so a wait can poll it at any time.
    static PlayingMode Mode() {
        const SessionInfo* session = SessionInfo::current.get();
        const LevelRule* rule = session ? session->rule.Get() : nullptr;
        return rule ? rule->GetMode() : PlayingMode::NA;
    }

    // Runs frames until `done` holds, at most `seconds` of game time.
    template <class F>
    bool RunUntil(F done, float seconds) {
        // Counts 60 frames to a second, so 0.5 allows 30 frames. A condition that already holds
        // costs no frame, and the check after the loop still accepts one met by the last frame.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done())
                return true;
            RunFrames(1);
        }
        return done();
    }

    static int Count(ItemID item) { return CurrentUser::main()->Item(item); }
    static std::size_t Events(const char* name) { return NimboAnalytics::RecordedNamed(name).size(); }

    Content* registry = nullptr;
    std::shared_ptr<LevelDesign> level;
    std::vector<std::unique_ptr<engine::GameObject>> templates;
};
