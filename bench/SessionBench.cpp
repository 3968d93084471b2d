/*
 * Measures three costs of the swap rule on one level: creating its session, finding the moves on
 * its board, and a shuffle that finds no acceptable arrangement. Each benchmark owns a SwapBoard
 * and must call Prepare successfully before using the level or calling Play. The session benchmark
 * needs only the parsed level, while the other two let Play build the board once, outside the
 * timed loop. Each ends a completed run by shutting the runtime down.
 */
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
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/SessionInfo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The swap rule's templates and level 2 (9x9, generators on top, a row of walls).
struct SwapBoard {
    // Parsed once in Prepare, so reading the XML is no part of the session timing.
    std::shared_ptr<LevelDesign> level;
    engine::Ref<FieldAssistant> field;

    // Returns false when the level text is empty, before any object has been created; `level` and
    // `field` are then unset.
    bool Prepare() {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        const std::filesystem::path assets = bench::AssetsFolder();
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        const std::string text = bench::ReadAsset("Resources/Levels/level_00000002.xml");
        if (text.empty())
            return false;
        level = LevelDesign::Read(text, "level_00000002.xml");
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name : {"Slot", "SimpleChip", "Generator", "Wall", "FieldBackground", "MatchThreeSwapRule"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        field = engine::Ref<FieldAssistant>(engine::GameObject::Create("Field").AddComponent<FieldAssistant>());
        return true;
    }

    // A baked, current session of the level with its board built.
    MatchThreeSwapRule& Play() {
        // The session is made current before the board is built, and the rule is read back from it
        // afterwards.
        SessionInfo::SetCurrent(std::make_shared<SessionInfo>(*level));
        engine::Routine build = field->CreateField();
        // Drives the routine to its end on the spot. No frame is stepped between its parts, so
        // nothing it yields is waited for.
        while (build.MoveNext()) {
        }
        // The cast to a reference throws std::bad_cast if the level's rule is of another kind.
        return dynamic_cast<MatchThreeSwapRule&>(*SessionInfo::current->rule);
    }
};

// Budget: baking a 9x9 session (rule, colours, goals, physics) takes under 1 ms.
void BM_BakeSession(benchmark::State& state) {
    SwapBoard board;
    if (!board.Prepare()) {
        state.SkipWithError("level_00000002.xml not found");
        return;
    }
    for (auto _ : state) {
        auto session = std::make_shared<SessionInfo>(*board.level);
        benchmark::DoNotOptimize(session.get());
        // Teardown stays out of the timing. The rule is killed first, while the session still
        // gives access to it, and the step then lets the runtime process a frame before the next
        // session is created.
        state.PauseTiming();
        session->rule->Kill();
        session.reset();
        engine::Runtime::Step();
        state.ResumeTiming();
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_BakeSession)->Unit(benchmark::kMicrosecond);

// Budget: every move of a full 9x9 board is found in under 50 microseconds.
void BM_FindMoves(benchmark::State& state) {
    SwapBoard board;
    if (!board.Prepare()) {
        state.SkipWithError("level_00000002.xml not found");
        return;
    }
    // The board is built once and no frame is stepped in the loop, so falls or reactions cannot
    // change it between searches.
    MatchThreeSwapRule& rule = board.Play();
    for (auto _ : state)
        benchmark::DoNotOptimize(rule.FindMoves());
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_FindMoves)->Unit(benchmark::kMicrosecond);

// Budget: a shuffle that tries all 100 arrangements takes under 16 ms. One colour everywhere:
// every arrangement has a match, so none is accepted.
void BM_ShuffleAllArrangements(benchmark::State& state) {
    SwapBoard board;
    if (!board.Prepare()) {
        state.SkipWithError("level_00000002.xml not found");
        return;
    }
    MatchThreeSwapRule& rule = board.Play();
    // Cells without a chip are skipped. The choice of red does not matter, only that all chips
    // share one colour.
    for (const auto& [at, cell] : Slot::all)
        if (IChip* chip = cell->chip())
            ISlotContent::Repaint(*chip, ItemColor::Red);
    for (auto _ : state)
        benchmark::DoNotOptimize(rule.Shuffle(false));
    // The rule reference belongs to the current session's board, so the shutdown comes after its
    // last use.
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_ShuffleAllArrangements)->Unit(benchmark::kMillisecond);

} // namespace
