#pragma once

#include "engine/EngineFixture.h"
#include "engine/TempFolder.h"
#include "engine/data/Prefabs.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Text.h"

#include "board/Items/ISlotContent.h"
#include "board/LevelDesign.h"
#include "board/LevelGoalInfo.h"
#include "board/TemplateReference.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/LevelGoals/ILevelGoal.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"
#include "match/UI/TargetCounters/TargetCounter.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A rule that plays nothing: the goal tests steer the mode by hand.
class GoalTestRule : public LevelRule {
    ENGINE_OBJECT(GoalTestRule, LevelRule)

public:
    void Control(bool, bool, bool, engine::Vector2) override {}
    bool IsThereAnyMoves() override { return true; }
    bool IsThereAnySolutions() override { return false; }
    std::optional<std::vector<ItemColor>> ColorGeneration(const std::vector<ItemColor>& colors, const Nears&,
                                                          GenerationType) override {
        return colors;
    }
};

// Goal templates in a temporary assets folder, a `Content` registry listing them, and sessions
// baked from levels made in code. Every goal template shows its amount on the counter "Counter".
class GoalTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Prefabs::SetRoot(temp / "assets");
        Prefab("Rule", R"({"components": [{"type": "GoalTestRule", "scoreBonus": [
            {"name": "Megamatch", "score": 5, "clip": "Praise", "text": "Great"},
            {"name": "Mix", "score": 7, "clip": "Praise", "text": "Wow"}]}]})");
        Prefab("Counter", R"({"components": [{"type": "TargetCounter",
                "counter": {"path": "Counter", "component": "Text"},
                "BoosterCounter": {"path": "BoosterCounter", "component": "Text"},
                "nodeTarget": {"path": "Icon"}}],
            "children": [{"name": "Icon"},
                         {"name": "Counter", "components": [{"type": "Text"}]},
                         {"name": "BoosterCounter", "components": [{"type": "Text"}]}]})");
        Prefab("Stone", R"({"components": [{"type": "StoneChip", "shortName": "Stone"}]})");
        Prefab("OtherStone", R"({"components": [{"type": "StoneChip", "shortName": "OtherStone"}]})");
        Prefab("StarsGoal", R"({"components": [{"type": "StarsGoal", "counter": {"prefab": "Counter"}}]})");
        Prefab("TimerGoal", R"({"components": [{"type": "TimerGoal", "counter": {"prefab": "Counter"}},
            {"type": "ContentSound", "clips": [{"name": "TickTock", "clip": "TickTock"}]}]})");
        Prefab("StoneGoal", R"({"components": [{"type": "CollectionGoal", "counter": {"prefab": "Counter"},
            "target": {"prefab": "Stone"}}]})");
        Prefab("AllStonesGoal", R"({"components": [{"type": "CollectionGoal", "counter": {"prefab": "Counter"},
            "target": {"prefab": "Stone"}, "toDestroyAllTargets": true}]})");
    }

    void TearDown() override {
        Project::ClearDelegates();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        LevelDesign::selected = nullptr;
        EngineTest::TearDown();
    }

    void Prefab(const std::string& name, const std::string& json) {
        temp.Write("assets/prefabs/" + name + ".json", json);
    }

    // The registry of every template above, plus `extra`; call once, after any extra `Prefab`.
    void MakeContent(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> names{"Rule",      "Counter",   "Stone",     "OtherStone",
                                       "StarsGoal", "TimerGoal", "StoneGoal", "AllStonesGoal"};
        names.insert(names.end(), extra.begin(), extra.end());
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const std::string& name : names)
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
    }

    // A goal entry of the template `name` with parameters (name, value).
    static std::shared_ptr<LevelGoalInfo> Goal(const std::string& name,
                                               const std::vector<std::pair<std::string, float>>& parameters = {}) {
        auto entry = std::make_shared<LevelGoalInfo>(TemplateReference::Find(name));
        for (const auto& [key, value] : parameters)
            entry->Item(key).Float = value;
        return entry;
    }

    // A 5 by 5 level without cells, star scores 100, 200, 300, with these goals.
    static std::shared_ptr<LevelDesign> Level(std::vector<std::shared_ptr<LevelGoalInfo>> goals) {
        auto level = std::make_shared<LevelDesign>();
        level->number = 1;
        level->type = TemplateReference::Find("Rule");
        level->goals = std::move(goals);
        return level;
    }

    // A session baked from `level`, made current and, when `playing`, playing.
    SessionInfo& Start(const std::shared_ptr<LevelDesign>& level, bool playing = true) {
        auto session = std::make_shared<SessionInfo>(*level);
        session->playing = playing;
        SessionInfo::SetCurrent(session);
        return *session;
    }

    // The goal's in-game counter, registered with the goal and filled in, as a panel does it.
    static TargetCounter& Shown(ILevelGoal& goal) {
        std::vector<TargetCounter*> made = goal.GetCurrentCounters(*SessionInfo::current);
        EXPECT_EQ(made.size(), 1u);
        goal.SubsribeToUpdate(*made.front());
        goal.ForceUpdateCounters();
        return *made.front();
    }

    // What a counter shows: its value label, or "complete".
    static std::string Label(const TargetCounter& counter) {
        return counter.complete ? "complete" : counter.counter->text();
    }

    // A live stone, not on a cell.
    static ISlotContent& EmitStone(const char* name = "Stone") { return *Content::Emit<ISlotContent>(name); }
    // Breaks `stone` and runs the frames until it is about to be destroyed (goals count it then).
    void Break(ISlotContent& stone) {
        stone.StartDestroying();
        RunFrames(2);
    }

    // The session's first goal as a `T`.
    template <class T>
    static T& FirstGoal() {
        T* goal = dynamic_cast<T*>(SessionInfo::current->GetGoals().front().Get());
        EXPECT_NE(goal, nullptr);
        return *goal;
    }

    TempFolder temp;
};
