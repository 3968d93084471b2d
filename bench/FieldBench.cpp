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
#include "engine/runtime/Transform.h"

#include "bench/BenchAssets.h"
#include "board/BoardSession.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// A session playing a copy of level 2 (9x9, generators on top, a row of walls) in Gravity.
class BenchSession : public BoardSession {
public:
    std::shared_ptr<LevelDesign> level;
    std::shared_ptr<LevelDesign> design() const override { return level; }
    Tavrik::GameCore::area activeArea() const override { return level->area(); }
    bool isPlaying() const override { return true; }
    bool IsCompleteTarget() override { return false; }
    bool sessionAssistantEnabled() const override { return true; }
    PlayingMode GetMode() const override { return PlayingMode::Gravity; }
};

// The board scene's templates, a builder and the session; built once per benchmark.
struct Board {
    BenchSession session;
    engine::Ref<FieldAssistant> field;

    bool Prepare() {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        const std::filesystem::path assets = bench::AssetsFolder();
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        const std::string text = bench::ReadAsset("Resources/Levels/level_00000002.xml");
        if (text.empty())
            return false;
        session.level = LevelDesign::Read(text, "level_00000002.xml")->Clone();
        BoardSession::SetCurrent(session);
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name : {"Slot", "SimpleChip", "Generator", "Wall"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        field = engine::Ref<FieldAssistant>(engine::GameObject::Create("Field").AddComponent<FieldAssistant>());
        return true;
    }

    // The whole build, its slices back to back.
    void Build() {
        engine::Routine build = field->CreateField();
        while (build.MoveNext()) {
        }
    }

    // Removes the board and runs frames until its objects are destroyed and their memory freed,
    // so that a timed build does not pay for the previous board's teardown.
    void Remove() {
        field->RemoveField();
        for (int frame = 0; frame < 3; ++frame)
            engine::Runtime::Step();
    }
};

// Budget: building a 9x9 level with generators and walls takes under 1.5 ms of CPU.
void BM_CreateField(benchmark::State& state) {
    Board board;
    if (!board.Prepare()) {
        state.SkipWithError("level_00000002.xml not found");
        return;
    }
    for (auto _ : state) {
        board.Build();
        state.PauseTiming();
        board.Remove();
        state.ResumeTiming();
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_CreateField)->Unit(benchmark::kMicrosecond);

// Budget: a headless frame with 81 chips in flight takes under 0.3 ms.
void BM_FrameWithChipsInFlight(benchmark::State& state) {
    Board board;
    if (!board.Prepare()) {
        state.SkipWithError("level_00000002.xml not found");
        return;
    }
    board.Build();
    engine::Runtime::Run(2);
    int frames = 0;
    for (auto _ : state) {
        if (frames++ % 4 == 0) {
            state.PauseTiming();
            // Lift every chip half a cell: each of them is in flight again.
            for (const auto& [at, cell] : Slot::all)
                if (IChip* chip = cell->chip())
                    chip->transform().SetLocalPosition({0.0f, 0.35f, 0.0f});
            state.ResumeTiming();
        }
        engine::Runtime::Step();
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_FrameWithChipsInFlight)->Unit(benchmark::kMicrosecond);

// Budget: a headless frame of a board at rest takes under 50 microseconds.
void BM_FrameAtRest(benchmark::State& state) {
    Board board;
    if (!board.Prepare()) {
        state.SkipWithError("level_00000002.xml not found");
        return;
    }
    board.Build();
    engine::Runtime::Run(120);
    for (auto _ : state)
        engine::Runtime::Step();
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMicrosecond);

} // namespace
