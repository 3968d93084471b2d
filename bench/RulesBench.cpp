#include "engine/base/Log.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/physics/Physics2D.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "bench/BenchAssets.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SpecialRenderers/Line.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/Features/MatchChain/MatchChainRule.h"
#include "match/Features/MatchClick/MatchClickRule.h"
#include "match/SessionInfo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using int2 = Tavrik::GameCore::int2;

// The rule templates and a sample level of theirs, with its board built.
struct RuleBoard {
    std::shared_ptr<LevelDesign> level;
    engine::Ref<FieldAssistant> field;

    // The board goes with its benchmark, so that the next one does not query its colliders too.
    ~RuleBoard() {
        Project::ClearDelegates();
        if (FieldAssistant* built = field.Get())
            built->RemoveField();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        engine::Runtime::Shutdown();
    }

    bool Prepare(const char* file) {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        const std::filesystem::path assets = bench::AssetsFolder();
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        const std::string text = bench::ReadAsset(std::string("Resources/Levels/") + file);
        if (text.empty())
            return false;
        level = LevelDesign::Read(text, file);
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name : {"Slot", "SimpleChip", "Pearl", "Generator", "FieldBackground", "MatchClickRule",
                                 "MatchChainRule", "BombGray", "BombGrayLine", "ColorBombGray", "BombH", "BombV",
                                 "BigMix", "CrossMix4", "CrossMixWide", "CrossMix8", "ItemMix"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        field = engine::Ref<FieldAssistant>(engine::GameObject::Create("Field").AddComponent<FieldAssistant>());
        return true;
    }

    template <class Rule>
    Rule& Play() {
        SessionInfo::SetCurrent(std::make_shared<SessionInfo>(*level));
        engine::Routine build = field->CreateField();
        while (build.MoveNext()) {
        }
        return dynamic_cast<Rule&>(*SessionInfo::current->rule);
    }
};

// Budget: the tap rule's group search over a full 9x9 board takes under 20 us.
void BM_TapFindMoves(benchmark::State& state) {
    RuleBoard board;
    if (!board.Prepare("level_00000015.xml")) {
        state.SkipWithError("level_00000015.xml not found");
        return;
    }
    board.Play<MatchClickRule>();
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchClickRule::FindMoves());
}
BENCHMARK(BM_TapFindMoves);

// Budget: the helpers of a full 9x9 board with a group for every bomb take under 40 us.
void BM_TapShowHelpers(benchmark::State& state) {
    RuleBoard board;
    if (!board.Prepare("level_00000015.xml")) {
        state.SkipWithError("level_00000015.xml not found");
        return;
    }
    MatchClickRule& rule = board.Play<MatchClickRule>();
    for (auto _ : state)
        rule.ShowHelpers();
}
BENCHMARK(BM_TapShowHelpers);

// Budget: lighting a whole colour when the chain reaches 7 takes under 10 us on a 9x9 board.
void BM_ChainStackSizeChangedAtSeven(benchmark::State& state) {
    RuleBoard board;
    if (!board.Prepare("level_00000021.xml")) {
        state.SkipWithError("level_00000021.xml not found");
        return;
    }
    MatchChainRule& rule = board.Play<MatchChainRule>();
    rule.filling = true;
    for (const int2 at : {int2{0, 6}, int2{1, 6}, int2{2, 6}, int2{3, 6}, int2{3, 5}, int2{3, 4}, int2{4, 4}})
        rule.AddSlotToStack(Slot::HasSlot(at));
    for (auto _ : state)
        rule.OnStackSizeChanged();
}
BENCHMARK(BM_ChainStackSizeChangedAtSeven);

// Budget: one frame of drawing a chain of 20 (the probe's ray cast, adding the cell, rebuilding
// the line) takes under 50 us. Every piece is painted red, and the chain snakes up the columns.
void BM_ChainDrawFrame(benchmark::State& state) {
    RuleBoard board;
    if (!board.Prepare("level_00000020.xml")) {
        state.SkipWithError("level_00000020.xml not found");
        return;
    }
    MatchChainRule& rule = board.Play<MatchChainRule>();
    rule.maxStackSize = 100;
    std::vector<Slot*> path;
    for (int x = 0; x < 9 && path.size() < 20; ++x)
        for (int k = 0; k < 9 && path.size() < 20; ++k) {
            Slot* cell = Slot::HasSlot({x, x % 2 == 0 ? k : 8 - k});
            if (auto* chip = cell ? dynamic_cast<SimpleChip*>(cell->chip()) : nullptr)
                chip->SetColor(ItemColor::Red);
            path.push_back(cell);
        }
    Line* line = rule.line.Get();
    for (auto _ : state) {
        state.PauseTiming();
        rule.slot_stack.clear();
        rule.filling = true;
        state.ResumeTiming();
        for (Slot* cell : path) {
            const engine::Vector3 at = cell->transform().position();
            const engine::RaycastHit2D hit = engine::Physics2D::Raycast({at.x, at.y}, {0.0f, 0.0f});
            benchmark::DoNotOptimize(hit.collider.Get());
            rule.AddSlotToStack(cell);
            if (line)
                line->Refresh();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(path.size()));
    state.counters["colliders"] = static_cast<double>(engine::Physics2D::LiveColliderCount());
}
BENCHMARK(BM_ChainDrawFrame);

// Budget: the group of one colour over the largest board, 102 by 200 cells, takes under 3 ms.
void BM_MatcherOneColourLargestBoard(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 102; ++x) {
            engine::GameObject& object = engine::GameObject::Create("Cell");
            Slot& cell = object.AddComponent<Slot>();
            cell.position = {x, y};
            Slot::all.Set(cell.position, engine::Ref<Slot>(cell));
            engine::GameObject& piece = engine::GameObject::Create("SimpleChip");
            SimpleChip& chip = piece.AddComponent<SimpleChip>();
            ILiveContent::Add(chip);
            chip.Setup(&cell);
            chip.SetColor(ItemColor::Red);
        }
    Slot::InitializeAll();
    for (const auto& [at, cell] : Slot::all)
        cell->isActiveSlot = true;
    Slot* start = Slot::HasSlot({0, 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchClickRule::Matcher({}, start).size());
    // The board goes with the benchmark: left in the scene, it would be freed at exit after the
    // object table it leaves.
    Slot::ClearAll();
    ILiveContent::all.clear();
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_MatcherOneColourLargestBoard)->Unit(benchmark::kMillisecond);

} // namespace
