/*
 * Times the effects on a full board: creating and starting thirty in one frame, running a frame
 * while thirty are in flight, and taking one step of a chip mix. `Board::Prepare` sets up the
 * engine, session and templates but leaves the field unbuilt; `Build` makes the field and must
 * follow a successful `Prepare`. Keeping them apart lets the mix benchmark rebuild the field again
 * and again. Clearing, relaunching and rebuilding inside the loops happen with the clock stopped,
 * and each benchmark shuts the engine down while its board, and so the session, still exists.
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
#include "engine/runtime/Transform.h"

#include "bench/BenchAssets.h"
#include "board/BoardSession.h"
#include "board/Effects/IEffect.h"
#include "board/Effects/NodeEffect.h"
#include "board/Effects/ScoreEffect.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/Mixes/IChipMix.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// A session playing a copy of level 1 (a full 9x9 board) in Wait, so chips stay in their cells.
class BenchSession : public BoardSession {
public:
    // Empty until `Prepare` has read the file; `activeArea` needs it set.
    std::shared_ptr<LevelDesign> level;
    std::shared_ptr<LevelDesign> design() const override { return level; }
    Tavrik::GameCore::area activeArea() const override { return level->area(); }
    bool isPlaying() const override { return true; }
    bool IsCompleteTarget() override { return false; }
    bool sessionAssistantEnabled() const override { return true; }
    PlayingMode GetMode() const override { return PlayingMode::Wait; }
    int matchDate() const override { return 1; }
};

// The bench scene's board and effect templates, a builder and the session.
struct Board {
    BenchSession session;
    engine::Ref<FieldAssistant> field;

    // Returns false only when the level text is empty, before a session is made current or any
    // template is registered.
    bool Prepare() {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        const std::filesystem::path assets = bench::AssetsFolder();
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        engine::AnimationLibrary::Load(assets / "anim");
        const std::string text = bench::ReadAsset("Resources/Levels/level_00000001.xml");
        if (text.empty())
            return false;
        session.level = LevelDesign::Read(text, "level_00000001.xml")->Clone();
        BoardSession::SetCurrent(session);
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        // The benchmarks emit "ChipCrush", "NodeFly" and "CrossMix8" from this list by name, so a
        // name dropped here breaks its benchmark and not the setup.
        for (const char* name :
             {"Slot", "SimpleChip", "Generator", "ScoreLabel", "ChipCrush", "LineBeam", "NodeFly", "CrossMix8"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        field = engine::Ref<FieldAssistant>(engine::GameObject::Create("Field").AddComponent<FieldAssistant>());
        return true;
    }

    // Steps the build to its end by hand, then runs two frames so the new pieces are in place
    // before anything is measured.
    void Build() {
        engine::Routine build = field->CreateField();
        while (build.MoveNext()) {
        }
        engine::Runtime::Run(2);
    }

    // Kills every effect and runs frames until they are freed.
    static void ClearEffects() {
        for (IEffect* effect : ILiveContent::GetAll<IEffect>())
            effect->Kill();
        engine::Runtime::Run(2);
    }
};

// Budget: 30 effects (15 score labels, 15 bursts) created and played in one frame: under 0.3 ms.
void BM_PlayThirtyEffects(benchmark::State& state) {
    Board board;
    if (!board.Prepare()) {
        state.SkipWithError("level_00000001.xml not found");
        return;
    }
    board.Build();
    // Found once outside the loop, so the bursts are timed without a lookup by name.
    const IEffect* burst = Content::GetTemplate<IEffect>("ChipCrush");
    for (auto _ : state) {
        for (int i = 0; i < 15; ++i) {
            // Fills rows of nine from the left: i = 8 lies at x = 5.6 in the first row, and i = 14
            // is column 5 of the second, at (3.5, 0.7).
            const engine::Vector3 at{0.7f * static_cast<float>(i % 9), 0.7f * static_cast<float>(i / 9), 0.0f};
            ScoreEffect::ShowScore(at, 10 + i, ItemColor::Red, 1.0f);
            IEffect* effect = Content::Emit<IEffect>(burst);
            effect->transform().SetPosition(at);
            effect->Repaint(ItemColor::Blue);
            effect->Play();
        }
        // The effects are freed after each iteration, so the next one again starts with none
        // alive, and only creating and playing are timed. No frame runs inside the timed part.
        state.PauseTiming();
        Board::ClearEffects();
        state.ResumeTiming();
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_PlayThirtyEffects)->Unit(benchmark::kMicrosecond);

// Budget: a headless frame with 30 live effects in flight: under 0.1 ms.
void BM_FrameWithThirtyEffectsInFlight(benchmark::State& state) {
    Board board;
    if (!board.Prepare()) {
        state.SkipWithError("level_00000001.xml not found");
        return;
    }
    board.Build();
    const auto launch = [] {
        for (int i = 0; i < 30; ++i) {
            auto* node = Content::Emit<NodeEffect>("NodeFly");
            node->_speed = 0.1f; // ten seconds of flight
            // Start and target mirror each other around column 4, so the paths cross: i = 0 goes
            // from x = 0 to 5.6, while i = 8 goes the other way.
            node->transform().SetPosition({0.7f * static_cast<float>(i % 9), 0.0f, 0.0f});
            node->SetTarget(engine::Vector3{0.7f * static_cast<float>(8 - i % 9), 6.0f, 0.0f});
            node->Play();
        }
    };
    launch();
    int frames = 0;
    for (auto _ : state) {
        // A batch is replaced every 300 iterations, before its flights are over, so the number of
        // effects stays at thirty for the whole run.
        if (++frames % 300 == 0) {
            state.PauseTiming();
            Board::ClearEffects();
            launch();
            state.ResumeTiming();
        }
        engine::Runtime::Step();
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_FrameWithThirtyEffectsInFlight)->Unit(benchmark::kMicrosecond);

// Budget: each 0.06 s step of a "CrossMix8" over a full 9x9 board: under 50 microseconds.
void BM_CrossMix8Step(benchmark::State& state) {
    Board board;
    if (!board.Prepare()) {
        state.SkipWithError("level_00000001.xml not found");
        return;
    }
    const IChipMix* reference = Content::GetTemplate<IChipMix>("CrossMix8");
    // Held by pointer because each finished mix is replaced by the routine of a new one.
    std::unique_ptr<engine::Routine> steps;
    engine::Ref<IChipMix> mix;
    // Gives every mix a fresh full board, since the last one has destroyed chips. The order
    // matters: the old field is removed and three frames let it go before the new one is built,
    // and only then are the two chips looked up. It also runs before the first build, when there
    // is no field to remove yet.
    const auto start = [&] {
        board.field->RemoveField();
        engine::Runtime::Run(3);
        board.Build();
        // Cells (4, 3) and (4, 4) touch, as a swapped pair would. Both must hold a chip, because
        // they are used without a check.
        IChip* first = Slot::HasSlot(4, 3)->chip();
        IChip* second = Slot::HasSlot(4, 4)->chip();
        mix = engine::Ref<IChipMix>(Content::Emit<IChipMix>(reference));
        mix->Prepare(*first, *second);
        // Only creates the routine; its steps are taken by the timed loop.
        steps = std::make_unique<engine::Routine>(mix->Destroying());
    };
    start();
    for (auto _ : state) {
        // The routine is stepped directly, so the 0.06 s between steps is never waited for. When
        // it has ended, this call does no step, so a new mix is set up off the clock and its first
        // step is taken instead, leaving each iteration with a real step to time.
        if (!steps->MoveNext()) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
            steps->MoveNext();
        }
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_CrossMix8Step)->Unit(benchmark::kMicrosecond);

} // namespace
