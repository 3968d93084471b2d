// Colour bombs: a headless frame while two colour bombs swapped together strike every other
// piece of a full 9x9 board. Budget: a frame with 80 strikes in flight under 0.5 ms.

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
#include "board/Effects/IEffect.h"
#include "board/Effects/NodeEffect.h"
#include "board/Features/Bomb/NodeBomb.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A session playing a copy of level 1 (a full 9x9 board) in Wait, so chips stay in their cells.
class BenchSession : public BoardSession {
public:
    // The level being played. It must be set before the session becomes current, as `activeArea`
    // reads through it with no check for null.
    std::shared_ptr<LevelDesign> level;
    std::shared_ptr<LevelDesign> design() const override { return level; }
    Tavrik::GameCore::area activeArea() const override { return level->area(); }
    bool isPlaying() const override { return true; }
    bool IsCompleteTarget() override { return false; }
    bool sessionAssistantEnabled() const override { return true; }
    PlayingMode GetMode() const override { return PlayingMode::Wait; }
    int matchDate() const override { return 1; }
};

// The board with two colour bombs side by side. It owns the session, so it has to stay in scope
// until the engine has been shut down; the benchmark calls `Runtime::Shutdown` itself while
// `board` is still alive.
struct Board {
    BenchSession session;
    engine::Ref<FieldAssistant> field;
    engine::Ref<NodeBomb> bomb;
    engine::Ref<NodeBomb> partner;

    // Returns false when the level text is empty or when either bomb could not be placed; `Launch`
    // may only be called after it returned true, because it reads through both refs.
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
        // Registered before the field is built and before the template lookup below, which finds
        // "ColorBomb" by its name in this list.
        for (const char* name : {"Slot", "SimpleChip", "Generator", "ScoreLabel", "ChipCrush", "NodeFly", "ColorBomb"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        field = engine::Ref<FieldAssistant>(engine::GameObject::Create("Field").AddComponent<FieldAssistant>());
        engine::Routine build = field->CreateField();
        // The build is a coroutine; stepping it by hand to its end finishes the board here, with
        // no engine frame between its steps.
        while (build.MoveNext()) {
        }
        engine::Runtime::Run(2);
        const auto* reference = Content::GetTemplate<ISlotContent>("ColorBomb");
        // The cast gives null when the added piece is not a `NodeBomb`, which the return value
        // then reports. Cells {4, 4} and {5, 4} differ by one in x, so the two bombs are
        // neighbours.
        bomb =
            engine::Ref<NodeBomb>(dynamic_cast<NodeBomb*>(FieldAssistant::Add(reference, {4, 4}, ItemColor::Unknown)));
        partner =
            engine::Ref<NodeBomb>(dynamic_cast<NodeBomb*>(FieldAssistant::Add(reference, {5, 4}, ItemColor::Unknown)));
        return bomb && partner;
    }

    // The blast of the two bombs; its strikes are slowed to ten seconds of flight, so every
    // measured frame has all of them in the air.
    std::size_t Launch() {
        // Stepped to its end without running a frame, so the strikes have not been moved by a
        // frame yet when the loop below slows them.
        engine::Routine blast = bomb->Mixing(partner.Get());
        while (blast.MoveNext()) {
        }
        std::size_t strikes = 0;
        // Counts every live `NodeEffect`, not just those of this blast, so a relaunch has to come
        // after `ClearEffects` or older strikes would be counted again.
        for (NodeEffect* node : ILiveContent::GetAll<NodeEffect>()) {
            node->_speed = 0.1f;
            ++strikes;
        }
        return strikes;
    }

    static void ClearEffects() {
        // Killed effects are cleared away over the next frames, hence the two frames run
        // afterwards.
        for (IEffect* effect : ILiveContent::GetAll<IEffect>())
            effect->Kill();
        engine::Runtime::Run(2);
    }
};

void BM_FrameWithColourBombStrikesInFlight(benchmark::State& state) {
    Board board;
    if (!board.Prepare()) {
        state.SkipWithError("level_00000001.xml or the colour bomb template not found");
        return;
    }
    std::size_t strikes = board.Launch();
    int frames = 0;
    for (auto _ : state) {
        // The count is raised first, so iterations 1 to 299 time the first launch and iteration
        // 300 relaunches before its own frame. The relaunch keeps the number of strikes in the air
        // steady however many iterations the library asks for, and the pause keeps its cost out of
        // the result.
        if (++frames % 300 == 0) {
            state.PauseTiming();
            Board::ClearEffects();
            strikes = board.Launch();
            state.ResumeTiming();
        }
        engine::Runtime::Run(1);
    }
    // The count of the last launch, shown beside the time so a reader can tell whether the frame
    // really carried the 80 strikes of the budget.
    state.counters["strikes"] = static_cast<double>(strikes);
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_FrameWithColourBombStrikesInFlight)->Unit(benchmark::kMicrosecond);

} // namespace
