#include "engine/anim/AnimationLibrary.h"
#include "engine/base/Log.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include "bench/BenchAssets.h"
#include "board/BoardSession.h"
#include "board/Features/Ice/Ice.h"
#include "board/Features/Ice/IceReaction.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A session playing a copy of level 1 (a full 9x9 board).
class BenchSession : public BoardSession {
public:
    std::shared_ptr<LevelDesign> level;
    std::shared_ptr<LevelDesign> design() const override { return level; }
    Tavrik::GameCore::area activeArea() const override { return level->area(); }
    bool isPlaying() const override { return true; }
    bool sessionAssistantEnabled() const override { return true; }
    PlayingMode GetMode() const override { return PlayingMode::Reaction; }
    int matchDate() const override { return 1; }
};

// Budget: one `IceReaction` on a full 9x9 board whose left half (the first four columns and
// half the fifth) is iced: it finds the free chip cells next to the ice and freezes one of them,
// under 20 us. The ice it added is taken away again outside the timing.
void BM_IceReaction(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
    const std::filesystem::path assets = bench::AssetsFolder();
    engine::Prefabs::SetRoot(assets);
    engine::Resources::SetRoot(assets);
    engine::AnimationLibrary::Load(assets / "anim");
    const std::string text = bench::ReadAsset("Resources/Levels/level_00000001.xml");
    if (text.empty()) {
        state.SkipWithError("level_00000001.xml not found");
        return;
    }
    BenchSession session;
    session.level = LevelDesign::Read(text, "level_00000001.xml")->Clone();
    BoardSession::SetCurrent(session);
    auto object = engine::GameObject::CreateDetached("Content");
    auto& registry = object->AddComponent<Content>();
    for (const char* name : {"Slot", "SimpleChip", "Generator", "Ice", "IceMesh"})
        registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
    engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
    auto& field = engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
    engine::Routine build = field.CreateField();
    while (build.MoveNext()) {
    }
    engine::Runtime::Run(2);
    int covered = 0;
    for (const auto& [at, cell] : Slot::all)
        if (cell && cell->chip() && at.x * 9 + at.y < 41 && FieldAssistant::Add<Ice>(cell.Get(), ItemColor::Unknown))
            ++covered;
    engine::Runtime::Run(2);
    if (covered < 40) {
        state.SkipWithError("the board could not be iced");
        return;
    }
    for (auto _ : state) {
        Ice::crushed = false;
        IceReaction reaction;
        engine::Routine routine = reaction.React();
        while (routine.MoveNext()) {
        }
        state.PauseTiming();
        for (const auto& [at, cell] : Slot::all)
            if (Ice* ice = cell ? dynamic_cast<Ice*>(cell->block()) : nullptr; ice && at.x * 9 + at.y >= 41)
                ice->Hide();
        engine::Runtime::Run(1);
        state.ResumeTiming();
    }
    state.counters["iced"] = static_cast<double>(covered);
    state.counters["candidates"] = static_cast<double>(IceReaction::Candidates().size());
    // The board goes as a session's does, so the next run starts from an empty live list.
    field.RemoveField();
    BoardSession::ClearCurrent(session);
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_IceReaction)->Unit(benchmark::kMicrosecond);

} // namespace
