/*
 * Times three pieces of booster work on a full board: the search for bomb targets, the paint walk,
 * and an engine frame with many rockets and strikes in flight. Each benchmark makes its own
 * `BoosterBoard`, whose `Prepare` loads the level, registers the templates, makes a session
 * current and builds the field. The first two then call the booster code directly and run no
 * frames, while the third launches effects by hand and times the frames that move them. Field,
 * slots, session and live content are reached through static state, so the board's destructor
 * empties it before the next benchmark builds its own.
 */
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
#include "board/Effects/IEffect.h"
#include "board/Effects/NodeEffect.h"
#include "board/Effects/RocketEffect.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/Features/Boosters/DirectionalBomb/DirectionalBombBooster.h"
#include "match/Features/Boosters/Paint/PaintBooster.h"
#include "match/SessionInfo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Level 40 (a full 9x9 swap board) played by a real session, its first collection goal listed a
// second time so three goals are open; the bomb and flight templates registered.
struct BoosterBoard {
    // Empty until `Prepare` reaches the build, so the destructor checks it before use.
    engine::Ref<FieldAssistant> field;

    // Also runs after a failed `Prepare`, so it must cope with a half-made board. The delegates go
    // before the field is removed, and the engine shuts down last, once the static lists that
    // refer to its objects have been emptied.
    ~BoosterBoard() {
        Project::ClearDelegates();
        if (FieldAssistant* built = field.Get())
            built->RemoveField();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        engine::Runtime::Shutdown();
    }

    // Returns false when the level cannot be read, has no goals, or does not give 81 active slots.
    bool Prepare() {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        const std::filesystem::path assets = bench::AssetsFolder();
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        engine::AnimationLibrary::Load(assets / "anim");
        const std::string text = bench::ReadAsset("Resources/Levels/level_00000040.xml");
        if (text.empty())
            return false;
        std::shared_ptr<LevelDesign> level = LevelDesign::Read(text, "level_00000040.xml");
        if (level->goals.empty())
            return false;
        // `front()` needs a non-empty list, hence the check above. The copy is added before the
        // session is made from the level, so the session counts it among its goals.
        level->goals.push_back(level->goals.front()->Clone());
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        // Must be complete before `CreateField`; the last benchmark also emits "RocketFly" and
        // "NodeFly" by these names.
        for (const char* name : {"Slot", "SimpleChip", "Generator", "Wall", "FieldBackground", "MatchThreeSwapRule",
                                 "Goals/ChipGoal", "ChipCrush", "ScoreLabel", "RocketFly", "NodeFly", "BombH", "BombV",
                                 "BombX", "BombArea", "ColorBomb", "Rocket", "LineBeam"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        field = engine::Ref<FieldAssistant>(engine::GameObject::Create("Field").AddComponent<FieldAssistant>());
        SessionInfo::SetCurrent(std::make_shared<SessionInfo>(*level));
        engine::Routine build = field->CreateField();
        while (build.MoveNext()) {
        }
        engine::Runtime::Run(2);
        // 9 x 9 = 81: a level with gaps is refused here, as its times could not be compared with
        // the budgets.
        return Slot::allActive.size() == 81;
    }
};

// Budget: `BombBoopsters::FindTargets` on a full 9x9 board with three open goals: under 20 us.
void BM_BombBoostersFindTargets(benchmark::State& state) {
    BoosterBoard board;
    if (!board.Prepare()) {
        state.SkipWithError("level 40 could not be played");
        return;
    }
    // Added to the scene, so the board's destructor frees it with the rest when it shuts the
    // engine down.
    DirectionalBombBooster& booster = engine::GameObject::Create("Bombs").AddComponent<DirectionalBombBooster>();
    for (auto _ : state) {
        // Building and freeing the returned vector is part of the measured time.
        std::vector<BombBoopsters::Target> targets = booster.FindTargets(false);
        benchmark::DoNotOptimize(targets.data());
    }
    state.counters["goals"] = static_cast<double>(SessionInfo::current->goals.size());
    // A separate call after the loop, so counting the targets adds nothing to the time.
    state.counters["targets"] = static_cast<double>(booster.FindTargets(false).size());
}
BENCHMARK(BM_BombBoostersFindTargets);

// Budget: the paint booster's walk of 12 cells over a full 9x9 board: under 10 us.
void BM_PaintWalk(benchmark::State& state) {
    BoosterBoard board;
    if (!board.Prepare()) {
        state.SkipWithError("level 40 could not be played");
        return;
    }
    // Gathered once outside the loop, so only the walk is timed. The raw pointers stay valid
    // because no frame runs and no slot is removed before the benchmark ends.
    std::vector<Slot*> pool;
    for (const auto& [at, ref] : Slot::allActive)
        pool.push_back(ref.Get());
    for (auto _ : state) {
        std::vector<Slot*> walk = PaintBooster::Walk(pool, 12);
        benchmark::DoNotOptimize(walk.data());
    }
}
BENCHMARK(BM_PaintWalk);

// Budget: a headless frame with 12 paint rockets and 30 firework strikes in flight: under 0.5 ms.
void BM_FrameWithPaintRocketsAndFireworkStrikes(benchmark::State& state) {
    BoosterBoard board;
    if (!board.Prepare()) {
        state.SkipWithError("level 40 could not be played");
        return;
    }
    // Shared by the first launch and the relaunches, so each batch starts from the same places
    // with the same load.
    const auto launch = [] {
        for (int i = 0; i < 12; ++i) {
            auto* rocket = Content::Emit<RocketEffect>("RocketFly");
            rocket->_speed = 0.5f; // far longer than the frames between relaunches
            // Columns are 0.7 apart and each rocket crosses to the mirrored one: i = 0 flies from
            // x = 0 to 5.6, i = 4 goes straight up at x = 2.8, and i = 9 wraps round to column 0
            // again.
            rocket->transform().SetPosition({0.7f * static_cast<float>(i % 9), -6.0f, 0.0f});
            rocket->SetTarget(engine::Vector3{0.7f * static_cast<float>(8 - i % 9), 6.0f, 0.0f});
            rocket->Play();
        }
        // Thirty strikes fill the nine columns three times and the first three once more. Start
        // and target are set before `Play`, so the flight begins with both known.
        for (int i = 0; i < 30; ++i) {
            auto* strike = Content::Emit<NodeEffect>("NodeFly");
            strike->_speed = 0.1f;
            strike->transform().SetPosition({0.7f * static_cast<float>(i % 9), 0.0f, 0.0f});
            strike->SetTarget(engine::Vector3{0.7f * static_cast<float>(8 - i % 9), 6.0f, 0.0f});
            strike->Play();
        }
    };
    launch();
    int frames = 0;
    for (auto _ : state) {
        // Iterations 300, 600 and so on replace the whole batch before any flight can end, with
        // the clock stopped. The two frames between killing and launching let the old effects go,
        // so the batches do not pile up.
        if (++frames % 300 == 0) {
            state.PauseTiming();
            for (IEffect* effect : ILiveContent::GetAll<IEffect>())
                effect->Kill();
            engine::Runtime::Run(2);
            launch();
            state.ResumeTiming();
        }
        engine::Runtime::Step();
    }
    // Shows the load at the end: 12 + 30 = 42 while none has landed and no other effect is live.
    state.counters["effects"] = static_cast<double>(ILiveContent::GetAll<IEffect>().size());
}
BENCHMARK(BM_FrameWithPaintRocketsAndFireworkStrikes)->Unit(benchmark::kMicrosecond);

} // namespace
