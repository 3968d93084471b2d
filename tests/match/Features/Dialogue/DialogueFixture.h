#pragma once

#include "engine/EngineFixture.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include "board/Items/FieldAssistant.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/LevelExtensionInfo.h"
#include "board/TemplateReference.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/Features/Dialogue/ActionInfo.h"
#include "match/Features/Dialogue/Dialogue.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The sample levels played on the game's own templates, the tutorial ones included, without
// pages, camera or input: the session routine and the script alone.
class DialogueTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* assets = std::getenv("BISTRO_ASSETS");
        ASSERT_NE(assets, nullptr);
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        MakeContent();
    }

    // The registry of the board's and the tutorials' templates, without those named in `leftOut`.
    // The set-up makes the whole registry; a later one replaces it as the registry in use.
    void MakeContent(const std::vector<std::string>& leftOut = {}) {
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name :
             {"Slot", "SimpleChip", "Stone", "Generator", "FieldBackground", "MatchThreeSwapRule", "Goals/StarsGoal",
              "Dialogue/Dialogue", "Dialogue/PortraitChef", "Dialogue/PortraitWaiter", "Dialogue/SpeechBubble",
              "Dialogue/PointingHand", "Dialogue/SlotHighlight"})
            if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
                registry.cItems.push_back(
                    Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
    }

    void TearDown() override {
        Project::ClearDelegates();
        if (FieldAssistant* field = FieldAssistant::main.Get())
            field->RemoveField();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        EngineTest::TearDown();
    }

    static std::shared_ptr<LevelDesign> ReadLevel(int number) {
        const std::string name = "Levels/level_000000" + std::string(number < 10 ? "0" : "") + std::to_string(number);
        const std::optional<std::string> text = engine::Resources::LoadText(name);
        EXPECT_TRUE(text.has_value()) << name;
        return text ? LevelDesign::Read(*text, name) : nullptr;
    }

    // Level 1 with a "Dialogue" extension holding `script` (none for nullopt).
    static std::shared_ptr<LevelDesign> LevelWithScript(const std::optional<std::string>& script, int copies = 1) {
        std::shared_ptr<LevelDesign> level = ReadLevel(1);
        if (script)
            for (int i = 0; i < copies; ++i) {
                auto entry = std::make_shared<LevelExtensionInfo>(TemplateReference::Find("Dialogue"));
                entry->LevelItem(Dialogue::kActionsParameter).Text = *script;
                level->extensions.push_back(entry);
            }
        return level;
    }

    // Starts a session of `level` and runs frames until the board is built.
    SessionInfo& Play(const std::shared_ptr<LevelDesign>& level) {
        auto session = std::make_shared<SessionInfo>(*level);
        session->boosterSelected = true; // no booster page in this scene
        SessionInfo::SetCurrent(session);
        session->rule->Run();
        RunUntil([] { return !Slot::all.empty(); }, 5.0f);
        return *session;
    }

    // Leaves the level as the session's own end does: the rule stops, then the board goes.
    void EndSession() {
        if (SessionInfo::current)
            if (LevelRule* rule = SessionInfo::current->rule.Get())
                rule->StopAllCoroutines();
        FieldAssistant::main->RemoveField();
        SessionInfo::SetCurrent(nullptr);
        RunFrames(2);
    }

    // Runs frames until `done` holds, at most `seconds` of game time; whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame <= static_cast<int>(seconds * 60.0f); ++frame) {
            if (done())
                return true;
            RunFrames(1);
        }
        return done();
    }

    static MatchThreeSwapRule& Rule() { return dynamic_cast<MatchThreeSwapRule&>(*SessionInfo::current->rule); }
    static PlayingMode Mode() { return SessionInfo::current->rule->GetMode(); }
    bool RunToWait(float seconds) {
        return RunUntil([] { return Mode() == PlayingMode::Wait && !Rule().swaping; }, seconds);
    }

    // The display name of the running action; "none" when no script runs.
    static std::string RunningAction() {
        const Dialogue* dialogue = Dialogue::active.Get();
        const ActionInfo* action = dialogue ? dialogue->CurrentAction() : nullptr;
        return action ? action->name() : std::string("none");
    }
};
