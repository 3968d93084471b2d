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
#include "board/Features/Lava/LavaChip.h"
#include "board/Features/Lava/LavaChipReaction.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/Side.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/SessionAssistant.h"
#include "match/SessionInfo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A session playing a copy of level 1 (a full 9x9 board) in Wait.
class BenchSession : public BoardSession {
public:
    std::shared_ptr<LevelDesign> level;
    std::shared_ptr<LevelDesign> design() const override { return level; }
    Tavrik::GameCore::area activeArea() const override { return level->area(); }
    bool isPlaying() const override { return false; } // nothing falls between the spreads
    PlayingMode GetMode() const override { return PlayingMode::Wait; }
    int matchDate() const override { return 1; }
};

void Quiet(const std::filesystem::path& assets) {
    engine::Log::SetEchoToStderr(false);
    engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
    engine::Prefabs::SetRoot(assets);
    engine::Resources::SetRoot(assets);
}

void Registry(const std::vector<const char*>& names) {
    auto object = engine::GameObject::CreateDetached("Content");
    auto& registry = object->AddComponent<Content>();
    for (const char* name : names)
        registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
    engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
}

// Budget: `LavaChipReaction` on a full 9x9 board whose left half (columns 0 to 3 and the lower
// half of column 4) is lava: one spread, under 20 us. Between the runs the new lava cell gets
// its plain chip back, so every run sees the same board.
void BM_LavaChipReaction(benchmark::State& state) {
    const std::filesystem::path assets = bench::AssetsFolder();
    Quiet(assets);
    const std::string text = bench::ReadAsset("Resources/Levels/level_00000001.xml");
    if (text.empty()) {
        state.SkipWithError("level_00000001.xml not found");
        return;
    }
    BenchSession session;
    session.level = LevelDesign::Read(text, "level_00000001.xml")->Clone();
    BoardSession::SetCurrent(session);
    Registry({"Slot", "SimpleChip", "Generator", "Lava"});
    auto& field = engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
    engine::Routine build = field.CreateField();
    while (build.MoveNext()) {
    }
    engine::Runtime::Run(2);
    std::vector<engine::Ref<Slot>> lava;
    for (const auto& [at, cell] : Slot::all)
        if (at.x < 4 || (at.x == 4 && at.y < 4))
            if (Slot* held = cell.Get()) {
                FieldAssistant::Add<LavaChip>(held, ItemColor::Unknown);
                lava.push_back(cell);
            }
    const auto isLava = [](const Slot& cell) { return dynamic_cast<const LavaChip*>(cell.chip()) != nullptr; };
    int spreads = 0;
    for (auto _ : state) {
        LavaChip::crushed = false;
        LavaChipReaction reaction;
        engine::Routine run = reaction.React();
        while (run.MoveNext()) {
        }
        state.PauseTiming();
        for (const auto& [at, cell] : Slot::all) {
            Slot* held = cell.Get();
            if (!held || !isLava(*held) || at.x < 4 || (at.x == 4 && at.y < 4))
                continue;
            FieldAssistant::Add<SimpleChip>(held, ItemColor::Red);
            ++spreads;
        }
        engine::Runtime::Step(); // the killed chips leave
        state.ResumeTiming();
    }
    state.counters["spreads"] = static_cast<double>(spreads) / static_cast<double>(state.iterations());
    state.counters["lava"] = static_cast<double>(lava.size());
    BoardSession::ClearCurrent(session);
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_LavaChipReaction)->Unit(benchmark::kMicrosecond);

// Budget: a frame of level 32 (9x9 with lava and dynamite) while a cascade runs, moves played
// by the best move as the automation's `swap best` plays them: under 0.5 ms. Only the frames
// outside `Wait` are timed.
void BM_HazardLevelCascadeFrame(benchmark::State& state) {
    const std::filesystem::path assets = bench::AssetsFolder();
    Quiet(assets);
    const std::string text = bench::ReadAsset("Resources/Levels/level_00000032.xml");
    if (text.empty()) {
        state.SkipWithError("level_00000032.xml not found");
        return;
    }
    std::shared_ptr<LevelDesign> level = LevelDesign::Read(text, "level_00000032.xml");
    level->movesCount = 1000; // the level never runs out of moves here
    Registry({"Slot",
              "SimpleChip",
              "Generator",
              "Wall",
              "FieldBackground",
              "MatchThreeSwapRule",
              "Goals/StarsGoal",
              "ScoreLabel",
              "ChipCrush",
              "CollectFly",
              "Lava",
              "LavaFly",
              "Dynamite",
              "DynamiteBlast",
              "ItemMix",
              "BombH",
              "BombV",
              "BombX",
              "BombArea",
              "ColorBomb",
              "CrossMix4",
              "CrossMix8",
              "CrossMixWide",
              "BigMix",
              "LineBeam",
              "NodeFly",
              "BombsBonus"});
    engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
    engine::GameObject::Create("Session").AddComponent<SessionAssistant>(); // generators need it
    auto session = std::make_shared<SessionInfo>(*level);
    session->boosterSelected = true;
    SessionInfo::SetCurrent(session);
    session->rule->Run();
    auto& rule = dynamic_cast<MatchThreeSwapRule&>(*session->rule);
    long timed = 0;
    for (auto _ : state) {
        // Not timed: run to the next move and play it, up to the end of the swap.
        while (rule.GetMode() != PlayingMode::Wait || rule.swaping)
            engine::Runtime::Step();
        const std::vector<MatchThreeSwapRule::Move> moves = rule.FindMoves();
        const MatchThreeSwapRule::Move* best = nullptr;
        for (const MatchThreeSwapRule::Move& move : moves)
            if (!best || move.potencial > best->potencial)
                best = &move;
        if (!best) {
            state.SkipWithError("no move on the board");
            break;
        }
        rule.SwapByPlayer(*Slot::HasSlot(best->from),
                          best->to.x > best->from.x ? Tavrik::GameCore::Side::Right : Tavrik::GameCore::Side::Top);
        for (int frame = 0; frame < 120 && rule.GetMode() == PlayingMode::Wait; ++frame)
            engine::Runtime::Step();
        // Timed: every frame of the cascade, up to the next Wait.
        const auto begin = std::chrono::steady_clock::now();
        int frames = 0;
        while (rule.GetMode() != PlayingMode::Wait && frames < 6000) {
            engine::Runtime::Step();
            ++frames;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(frames > 0 ? seconds / frames : 0.0);
        timed += frames;
    }
    state.counters["frames"] = static_cast<double>(timed) / static_cast<double>(state.iterations());
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_HazardLevelCascadeFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(12);

} // namespace
