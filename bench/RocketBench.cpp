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
#include "board/Features/Rocket/RocketChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IBlock.h"
#include "board/Items/IChip.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ISlotModifier.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A session playing a copy of level 1 (a full 9x9 board) in Wait, with three open goals that
// value cells as a collection goal does: 10 for each piece of its kind, plus the destroy reward
// of the cell's top piece.
class BenchSession : public BoardSession {
public:
    std::shared_ptr<LevelDesign> level;
    std::vector<Goal> goals;
    std::shared_ptr<LevelDesign> design() const override { return level; }
    Tavrik::GameCore::area activeArea() const override { return level->area(); }
    bool isPlaying() const override { return true; }
    bool IsCompleteTarget() override { return false; }
    bool sessionAssistantEnabled() const override { return true; }
    PlayingMode GetMode() const override { return PlayingMode::Wait; }
    int matchDate() const override { return 1; }
    std::vector<Goal> Goals() override { return goals; }
};

// What `CollectionGoal::GetAssess` does, for a goal of pieces like `kind`.
BoardSession::Goal CollectionLike(const ISlotContent* kind) {
    return BoardSession::Goal{[] { return false; },
                              [kind](Slot& slot) {
                                  int assess = 0;
                                  if (const ISlotContent* block = slot.block(); block && kind->EqualContent(block))
                                      assess += 10;
                                  if (const ISlotContent* chip = slot.chip(); chip && kind->EqualContent(chip))
                                      assess += 10;
                                  for (const engine::Ref<ISlotModifier>& modifier : slot.modifiers)
                                      if (const ISlotContent* held = modifier.Get(); held && kind->EqualContent(held))
                                          assess += 10;
                                  if (ISlotContent* top = slot.GetCurrentContent())
                                      if (IDestroyable* destroyable = top->destroyable())
                                          assess += destroyable->destroyReward();
                                  return assess;
                              }};
}

// Budget: `RocketChip::FindTargets` on a full 9x9 board with three open goals: under 20 us.
void BM_RocketFindTargets(benchmark::State& state) {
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
    for (const char* name : {"Slot", "SimpleChip", "Generator", "Pearl", "Stone", "Rocket"})
        registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
    engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
    auto& field = engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
    engine::Routine build = field.CreateField();
    while (build.MoveNext()) {
    }
    engine::Runtime::Run(2);
    for (const char* kind : {"SimpleChip", "Pearl", "Stone"})
        session.goals.push_back(CollectionLike(Content::GetTemplate<ISlotContent>(kind)));
    auto* rocket = dynamic_cast<RocketChip*>(FieldAssistant::Add(Content::GetTemplate<ISlotContent>("Rocket"),
                                                                 Tavrik::GameCore::int2{4, 4}, ItemColor::Red));
    if (!rocket) {
        state.SkipWithError("no rocket template");
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<RocketChip::Target> targets = rocket->FindTargets(true);
        found = targets.size();
        benchmark::DoNotOptimize(targets.data());
    }
    state.counters["candidates"] = static_cast<double>(found);
    BoardSession::ClearCurrent(session);
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_RocketFindTargets)->Unit(benchmark::kMicrosecond);

} // namespace
