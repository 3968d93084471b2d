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

// Whole levels played headless on the scene's templates, frame by frame, as the automation's
// `swap best` plays them: the best move whenever the rule waits for one.
struct PlayedLevel {
    std::shared_ptr<LevelDesign> level;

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
        for (const char* name :
             {"Slot", "SimpleChip", "Generator", "Wall", "FieldBackground", "MatchThreeSwapRule", "Goals/ChipGoal",
              "ScoreLabel", "ChipCrush", "CollectFly", "RocketFly", "BombsBonus", "AirstrikeBonus", "AutoPlayBonus"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        engine::GameObject::Create("Session").AddComponent<SessionAssistant>(); // generators need it
        return true;
    }

    // Starts a session of the level; the rule builds the board in its first frames.
    MatchThreeSwapRule& Start() {
        auto session = std::make_shared<SessionInfo>(*level);
        session->boosterSelected = true;
        SessionInfo::SetCurrent(session);
        session->rule->Run();
        return dynamic_cast<MatchThreeSwapRule&>(*session->rule);
    }

    // One frame; plays the best move first when the rule waits for one. False once the session
    // has ended.
    static bool Frame(MatchThreeSwapRule& rule) {
        if (rule.GetMode() == PlayingMode::Wait && !rule.swaping && SessionInfo::current->GetMovesCount() > 0) {
            const std::vector<MatchThreeSwapRule::Move> moves = rule.FindMoves();
            const MatchThreeSwapRule::Move* best = nullptr;
            for (const MatchThreeSwapRule::Move& move : moves)
                if (!best || move.potencial > best->potencial)
                    best = &move;
            if (best)
                if (Slot* from = Slot::HasSlot(best->from))
                    rule.SwapByPlayer(*from, best->to.x > best->from.x ? Tavrik::GameCore::Side::Right
                                                                       : Tavrik::GameCore::Side::Top);
        }
        engine::Runtime::Step();
        return SessionInfo::current->rule.IsValid() && rule.GetMode() != PlayingMode::NA;
    }
};

// Plays whole sessions to their end and reports per-frame cost, frames per second and how much
// faster than real time the game ran (game seconds per wall second).
void PlayToTheEnd(benchmark::State& state, PlayedLevel& played, int frameCap) {
    long frames = 0;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        MatchThreeSwapRule& rule = played.Start();
        const float startTime = engine::Time::time();
        const auto begin = std::chrono::steady_clock::now();
        int frame = 0;
        while (frame < frameCap && PlayedLevel::Frame(rule))
            ++frame;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        gameSeconds += static_cast<double>(engine::Time::time() - startTime);
        frames += frame;
        state.PauseTiming();
        engine::Time::SetTimeScale(1.0f);
        if (FieldAssistant* field = FieldAssistant::main.Get())
            field->RemoveField();
        if (LevelRule* r = SessionInfo::current->rule.Get())
            r->Kill();
        engine::Runtime::Step();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["frame_us"] = wallSeconds * 1e6 / static_cast<double>(frames);
    state.counters["fps"] = static_cast<double>(frames) / wallSeconds;
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
    engine::Runtime::Shutdown();
}

// Budget: level 2 (9x9) played by the best move, cascades and all, costs under 0.5 ms a frame
// and runs at least 200 times faster than real time.
void BM_SwapBestLevel(benchmark::State& state) {
    PlayedLevel played;
    if (!played.Prepare("level_00000002.xml")) {
        state.SkipWithError("level_00000002.xml not found");
        return;
    }
    PlayToTheEnd(state, played, 200000);
}
BENCHMARK(BM_SwapBestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// Budget: a 30-move level won on its first move and finished by the auto-play bonus: its
// frames average under 83 microseconds (200 times real time at 60 frames a second).
void BM_AutoPlayBonusLevel(benchmark::State& state) {
    PlayedLevel played;
    if (!played.Prepare("level_00000028.xml")) {
        state.SkipWithError("level_00000028.xml not found");
        return;
    }
    played.level->movesCount = 30;
    PlayToTheEnd(state, played, 200000);
}
BENCHMARK(BM_AutoPlayBonusLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
