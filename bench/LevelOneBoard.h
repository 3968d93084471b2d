#pragma once

#include "engine/anim/AnimationLibrary.h"
#include "engine/base/Log.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include "bench/BenchAssets.h"
#include "board/BoardSession.h"
#include "board/Items/FieldAssistant.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace bench {

/// A session playing a copy of level 1 (a full 9x9 board) in `mode`.
class LevelOneSession : public BoardSession {
public:
    std::shared_ptr<LevelDesign> level;
    PlayingMode mode = PlayingMode::Wait;
    std::shared_ptr<LevelDesign> design() const override { return level; }
    Tavrik::GameCore::area activeArea() const override { return level->area(); }
    bool isPlaying() const override { return true; }
    bool sessionAssistantEnabled() const override { return true; }
    PlayingMode GetMode() const override { return mode; }
    int matchDate() const override { return 1; }
};

/// The board of level 1 for a board benchmark: the engine headless (no log echo, a fixed
/// clock, the assets' prefabs, resources and clips), `session` (a `LevelOneSession` or one made
/// from it) current in `mode`, a template registry of the prefabs named and the field built from
/// them, two frames after. When the level cannot be read, `problem()` says so and nothing is
/// built. At the end the session stops being current and the engine shuts down.
template <class Session>
class LevelOneBoard {
public:
    LevelOneBoard(PlayingMode mode, std::initializer_list<const char*> templates) {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        const std::filesystem::path assets = AssetsFolder();
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        engine::AnimationLibrary::Load(assets / "anim");
        const std::string text = ReadAsset("Resources/Levels/level_00000001.xml");
        if (text.empty()) {
            missing = "level_00000001.xml not found";
            return;
        }
        session.mode = mode;
        session.level = LevelDesign::Read(text, "level_00000001.xml")->Clone();
        BoardSession::SetCurrent(session);
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name : templates)
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        FieldAssistant& made = engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        field = engine::Ref<FieldAssistant>(made);
        engine::Routine build = made.CreateField();
        while (build.MoveNext()) {
        }
        engine::Runtime::Run(2);
    }
    ~LevelOneBoard() {
        BoardSession::ClearCurrent(session);
        engine::Runtime::Shutdown();
    }
    LevelOneBoard(const LevelOneBoard&) = delete;
    LevelOneBoard& operator=(const LevelOneBoard&) = delete;

    /// Why the board was not built; null when it was.
    const char* problem() const { return missing; }

    Session session;
    engine::Ref<FieldAssistant> field; // null when the board was not built

private:
    const char* missing = nullptr;
};

} // namespace bench
